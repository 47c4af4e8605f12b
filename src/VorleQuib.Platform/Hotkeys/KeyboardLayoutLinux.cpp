/*
 * Answers layout questions on X11 by asking for the keyboard map of the shared connection at each
 * lookup, keeping nothing between calls. Without a usable connection or map the answer is an empty
 * set or 0. Translating a native key needs no map.
 */
#include "VorleQuib.Platform/Hotkeys/KeyboardLayout.h"

#include "VorleQuib.Platform/X11/Connection.h"
#include "VorleQuib.Platform/X11/KeyboardMap.h"

namespace VorleQuib {
namespace {

std::optional<X11::KeyboardMap> Current()
{
    X11::Connection* connection = X11::Connection::Get();
    if (!connection || connection->IsBroken())
        return std::nullopt;
    return X11::KeyboardMap::Read(connection->Native());
}

// Symbol columns count from 0, the plain symbol: a German Q key holds q in column 0 and @ in
// column 4.
constexpr int AltGrColumn = 4;

} // namespace

std::set<std::uint32_t> KeyboardLayout::AltGrKeys()
{
    std::set<std::uint32_t> keys;
    const std::optional<X11::KeyboardMap> keyboard = Current();
    if (!keyboard)
        return keys;
    for (int i = 0; i < keyboard->Codes(); ++i) {
        const auto code = xcb_keycode_t(keyboard->First + i);
        // A value of 0 to 32, so no character, a control code or a space, does not count as typed.
        const char32_t typed = X11::KeyboardMap::CharacterOf(keyboard->SymbolAt(code, AltGrColumn));
        // The level-three column repeats the plain symbol on keys that have none of their own.
        if (typed < 33 || keyboard->SymbolAt(code, AltGrColumn) == keyboard->SymbolAt(code, 0))
            continue;
        if (const std::uint32_t key = X11::KeyboardMap::VirtualKeyOf(keyboard->SymbolAt(code, 0)))
            keys.insert(key);
    }
    return keys;
}

char32_t KeyboardLayout::CharacterOf(std::uint32_t virtualKey)
{
    const std::optional<xcb_keysym_t> symbol = X11::KeyboardMap::SymbolOf(virtualKey);
    const std::optional<X11::KeyboardMap> keyboard = Current();
    if (!symbol || !keyboard)
        return 0;
    // The symbol may sit on no key of this layout, which also answers 0.
    const std::optional<xcb_keycode_t> code = keyboard->CodeOf(*symbol);
    return code ? X11::KeyboardMap::CharacterOf(keyboard->SymbolAt(*code, 0)) : 0;
}

std::uint32_t KeyboardLayout::VirtualKeyOf(std::uint32_t nativeVirtualKey)
{
    return X11::KeyboardMap::VirtualKeyOf(nativeVirtualKey);
}

} // namespace VorleQuib
