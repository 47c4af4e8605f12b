#include "VorleQuib.Platform/X11/KeyboardMap.h"

#include "VorleQuib.Platform/X11/Connection.h"

#include <map>

namespace VorleQuib::X11 {
namespace {

/// Virtual keys whose symbol is neither a digit, a letter, a keypad digit nor a function key.
const std::map<std::uint32_t, xcb_keysym_t>& NamedKeys()
{
    static const std::map<std::uint32_t, xcb_keysym_t> named = {
        {8, 0xff08},        {9, 0xff09},        {12, 0xff0b},       {13, 0xff0d},       {19, 0xff13},
        {27, 0xff1b},       {32, 0x0020},       {33, 0xff55},       {34, 0xff56},       {35, 0xff57},
        {36, 0xff50},       {37, 0xff51},       {38, 0xff52},       {39, 0xff53},       {40, 0xff54},
        {44, 0xff61},       {45, 0xff63},       {46, 0xffff},       {93, 0xff67},       {106, 0xffaa},
        {107, 0xffab},      {108, 0xffac},      {109, 0xffad},      {110, 0xffae},      {111, 0xffaf},
        {0xad, 0x1008ff12}, {0xae, 0x1008ff11}, {0xaf, 0x1008ff13}, {0xb0, 0x1008ff17}, {0xb1, 0x1008ff16},
        {0xb2, 0x1008ff15}, {0xb3, 0x1008ff14}, {0xba, ';'},        {0xbb, '='},        {0xbc, ','},
        {0xbd, '-'},        {0xbe, '.'},        {0xbf, '/'},        {0xc0, '`'},        {0xdb, '['},
        {0xdc, '\\'},       {0xdd, ']'},        {0xde, '\''},       {0xe2, '<'},
    };
    return named;
}

/// The modifier and lock keys, which a key event reports but no chord grabs as its main key.
const std::map<xcb_keysym_t, std::uint32_t>& ModifierKeys()
{
    static const std::map<xcb_keysym_t, std::uint32_t> modifiers = {
        {0xffe1, 160}, {0xffe2, 161}, {0xffe3, 162}, {0xffe4, 163}, {0xffe9, 164}, {0xffea, 165}, {0xffe7, 164},
        {0xffe8, 165}, {0xfe03, 165}, {0xffeb, 91},  {0xffec, 92},  {0xffe5, 20},  {0xff7f, 144}, {0xff14, 145},
    };
    return modifiers;
}

/// The accents of the dead keys, which type them when pressed before a space.
const std::map<xcb_keysym_t, char32_t>& DeadKeys()
{
    static const std::map<xcb_keysym_t, char32_t> accents = {
        {0xfe50, U'`'},      {0xfe51, U'\u00b4'}, {0xfe52, U'^'},      {0xfe53, U'~'},
        {0xfe54, U'\u00af'}, {0xfe57, U'\u00a8'}, {0xfe5a, U'\u02c7'}, {0xfe5b, U'\u00b8'},
    };
    return accents;
}

} // namespace

std::optional<KeyboardMap> KeyboardMap::Read(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    KeyboardMap keyboard;
    keyboard.First = setup->min_keycode;
    const auto mapping = TakeReply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    if (!mapping)
        return std::nullopt;
    keyboard.PerCode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    keyboard.Symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));

    const auto modifiers = TakeReply(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (modifiers) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int perModifier = modifiers->keycodes_per_modifier;
        // Shift, Lock and Control are fixed; Mod1 to Mod5 are wherever the keys were put.
        for (int modifier = 3; modifier < 8; ++modifier) {
            const auto mask = std::uint16_t(1u << modifier);
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (keyboard.Makes(code, 0xffe9) || keyboard.Makes(code, 0xffea))
                    keyboard.Alt = mask;
                if (keyboard.Makes(code, 0xffeb) || keyboard.Makes(code, 0xffec))
                    keyboard.Super = mask;
                if (keyboard.Makes(code, 0xff7f))
                    keyboard.NumLock = mask;
            }
        }
    }
    return keyboard;
}

std::optional<xcb_keysym_t> KeyboardMap::SymbolOf(std::uint32_t key)
{
    if (key >= '0' && key <= '9')
        return key;
    if (key >= 'A' && key <= 'Z')
        return key - 'A' + 'a';
    if (key >= 96 && key <= 105)
        return 0xffb0 + (key - 96); // KP_0 …
    if (key >= 112 && key <= 135)
        return 0xffbe + (key - 112); // F1 …
    const auto found = NamedKeys().find(key);
    return found == NamedKeys().end() ? std::nullopt : std::optional(found->second);
}

std::uint32_t KeyboardMap::VirtualKeyOf(xcb_keysym_t symbol)
{
    if ((symbol >= '0' && symbol <= '9') || (symbol >= 'A' && symbol <= 'Z'))
        return symbol;
    if (symbol >= 'a' && symbol <= 'z')
        return symbol - 'a' + 'A';
    if (symbol >= 0xffb0 && symbol <= 0xffb9)
        return 96 + (symbol - 0xffb0);
    if (symbol >= 0xffbe && symbol <= 0xffbe + 23)
        return 112 + (symbol - 0xffbe);
    for (const auto& [key, named] : NamedKeys()) {
        if (named == symbol)
            return key;
    }
    const auto modifier = ModifierKeys().find(symbol);
    return modifier == ModifierKeys().end() ? 0 : modifier->second;
}

char32_t KeyboardMap::CharacterOf(xcb_keysym_t symbol)
{
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
        return symbol;
    // Symbols for the rest of Unicode carry the code point.
    if ((symbol & 0xff000000) == 0x01000000)
        return symbol & 0x00ffffff;
    if (symbol == 0x20ac)
        return U'\u20ac';
    const auto dead = DeadKeys().find(symbol);
    return dead == DeadKeys().end() ? 0 : dead->second;
}

xcb_keysym_t KeyboardMap::SymbolAt(xcb_keycode_t code, int column) const
{
    if (code < First || column >= PerCode)
        return 0;
    const std::size_t index = std::size_t(code - First) * PerCode + column;
    return index < Symbols.size() ? Symbols[index] : 0;
}

bool KeyboardMap::Makes(xcb_keycode_t code, xcb_keysym_t symbol) const
{
    for (int column = 0; column < PerCode; ++column) {
        if (SymbolAt(code, column) == symbol)
            return true;
    }
    return false;
}

std::optional<xcb_keycode_t> KeyboardMap::CodeOf(xcb_keysym_t symbol) const
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < Codes(); ++i) {
            const auto code = xcb_keycode_t(First + i);
            if (pass == 0 ? SymbolAt(code, 0) == symbol : Makes(code, symbol))
                return code;
        }
    }
    return std::nullopt;
}

std::uint16_t KeyboardMap::MaskOf(std::uint32_t flags) const
{
    std::uint16_t mask = 0;
    if (flags & 4)
        mask |= XCB_MOD_MASK_SHIFT;
    if (flags & 2)
        mask |= XCB_MOD_MASK_CONTROL;
    if (flags & 1)
        mask |= Alt;
    if (flags & 8)
        mask |= Super;
    return mask;
}

} // namespace VorleQuib::X11
