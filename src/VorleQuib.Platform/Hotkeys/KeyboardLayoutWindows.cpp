/*
 * Asks Windows about the layout, going from characters to keys to find the AltGr ones and from key
 * to character otherwise; a native key already is the virtual key.
 */
#include "VorleQuib.Platform/Hotkeys/KeyboardLayout.h"

#include <windows.h>

namespace VorleQuib {

std::set<std::uint32_t> KeyboardLayout::AltGrKeys()
{
    std::set<std::uint32_t> keys;
    const auto add = [&](wchar_t character) {
        const SHORT scan = VkKeyScanW(character);
        constexpr int ctrl = 2;
        constexpr int alt = 4;
        // -1 means that no key types it; otherwise the high byte is the shift state: 0x0651 gives
        // 6, Ctrl with Alt, and key 0x51.
        if (scan != -1 && ((scan >> 8) & (ctrl | alt)) == (ctrl | alt))
            keys.insert(std::uint32_t(scan & 0xff));
    };
    for (wchar_t character = 33; character <= 383; ++character)
        add(character);
    add(L'\u20ac');
    return keys;
}

char32_t KeyboardLayout::CharacterOf(std::uint32_t virtualKey)
{
    // The top bit marks a dead key; its character is the accent.
    return char32_t(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR) & 0x7fff);
}

std::uint32_t KeyboardLayout::VirtualKeyOf(std::uint32_t nativeVirtualKey)
{
    return nativeVirtualKey;
}

} // namespace VorleQuib
