#pragma once

#include <cstdint>
#include <set>

/// The keyboard layout in use, as the shortcuts need it. Keys are Windows virtual-key codes on every system.
/// Call it on the UI thread.
namespace VorleQuib::KeyboardLayout {

/// The keys that type a character with AltGr, which is Ctrl + Alt to the system; empty without AltGr.
std::set<std::uint32_t> AltGrKeys();

/// The character that the key types without modifiers; 0 for none.
char32_t CharacterOf(std::uint32_t virtualKey);

/// The virtual key of a key event's native key: the virtual key itself on Windows, the key symbol on X11; 0
/// for a key that has none.
std::uint32_t VirtualKeyOf(std::uint32_t nativeVirtualKey);

} // namespace VorleQuib::KeyboardLayout
