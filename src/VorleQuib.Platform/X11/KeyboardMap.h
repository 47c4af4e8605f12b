#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace VorleQuib::X11 {

/// The X server's keyboard as the hotkeys see it: which key code makes which symbol, which modifier bits the
/// Alt, Windows and Num Lock keys set, and how Windows' virtual keys, which the program stores on every system,
/// meet X's key symbols.
struct KeyboardMap {
    xcb_keycode_t First = 0;
    int PerCode = 0;
    std::vector<xcb_keysym_t> Symbols;
    std::uint16_t Alt = XCB_MOD_MASK_1;
    std::uint16_t Super = XCB_MOD_MASK_4;
    std::uint16_t NumLock = XCB_MOD_MASK_2;

    /// None when the server does not answer.
    static std::optional<KeyboardMap> Read(xcb_connection_t* connection);

    /// The symbol that a virtual key stands for: the one it makes without Shift on a US layout.
    static std::optional<xcb_keysym_t> SymbolOf(std::uint32_t virtualKey);
    /// The virtual key of a key that makes `symbol` without Shift; 0 for none.
    static std::uint32_t VirtualKeyOf(xcb_keysym_t symbol);
    /// The character of a symbol; 0 for one that types none. Dead keys give their accent.
    static char32_t CharacterOf(xcb_keysym_t symbol);

    /// The symbol in a column of the key's row: 0 without Shift, 1 with Shift, 4 with AltGr.
    xcb_keysym_t SymbolAt(xcb_keycode_t code, int column) const;
    bool Makes(xcb_keycode_t code, xcb_keysym_t symbol) const;
    /// The key that makes the symbol, preferring one that makes it without Shift.
    std::optional<xcb_keycode_t> CodeOf(xcb_keysym_t symbol) const;
    /// X's modifier mask of the system's hotkey flags (Alt 1, Ctrl 2, Shift 4, Win 8).
    std::uint16_t MaskOf(std::uint32_t flags) const;
    int Codes() const { return PerCode == 0 ? 0 : int(Symbols.size()) / PerCode; }
};

} // namespace VorleQuib::X11
