#include "VorleQuib.Platform/KeyboardCapture/Linux/VirtualKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <utility>

namespace VorleQuib {
namespace {

constexpr std::pair<std::uint32_t, std::int32_t> Table[] = {
    {XKB_KEY_BackSpace, 8},
    {XKB_KEY_Tab, 9},
    {XKB_KEY_ISO_Left_Tab, 9},
    {XKB_KEY_Clear, 12},
    {XKB_KEY_Return, 13},
    {XKB_KEY_KP_Enter, 13},
    {XKB_KEY_Pause, 19},
    {XKB_KEY_Caps_Lock, 20},
    {XKB_KEY_Escape, 27},
    {XKB_KEY_space, 32},
    {XKB_KEY_Prior, 33},
    {XKB_KEY_Next, 34},
    {XKB_KEY_End, 35},
    {XKB_KEY_Home, 36},
    {XKB_KEY_Left, 37},
    {XKB_KEY_Up, 38},
    {XKB_KEY_Right, 39},
    {XKB_KEY_Down, 40},
    {XKB_KEY_Print, 44},
    {XKB_KEY_Insert, 45},
    {XKB_KEY_Delete, 46},
    {XKB_KEY_Super_L, 91},
    {XKB_KEY_Super_R, 92},
    {XKB_KEY_Menu, 93},
    {XKB_KEY_KP_Multiply, 106},
    {XKB_KEY_KP_Add, 107},
    {XKB_KEY_KP_Separator, 108},
    {XKB_KEY_KP_Subtract, 109},
    {XKB_KEY_KP_Decimal, 110},
    {XKB_KEY_KP_Divide, 111},
    {XKB_KEY_KP_Home, 36},
    {XKB_KEY_KP_End, 35},
    {XKB_KEY_KP_Left, 37},
    {XKB_KEY_KP_Up, 38},
    {XKB_KEY_KP_Right, 39},
    {XKB_KEY_KP_Down, 40},
    {XKB_KEY_KP_Prior, 33},
    {XKB_KEY_KP_Next, 34},
    {XKB_KEY_KP_Insert, 45},
    {XKB_KEY_KP_Delete, 46},
    {XKB_KEY_Num_Lock, 144},
    {XKB_KEY_Scroll_Lock, 145},
    {XKB_KEY_Shift_L, 160},
    {XKB_KEY_Shift_R, 161},
    {XKB_KEY_Control_L, 162},
    {XKB_KEY_Control_R, 163},
    {XKB_KEY_Alt_L, 164},
    {XKB_KEY_Alt_R, 165},
    {XKB_KEY_ISO_Level3_Shift, 165},
    {XKB_KEY_Meta_L, 164},
    {XKB_KEY_XF86Back, 166},
    {XKB_KEY_XF86Forward, 167},
    {XKB_KEY_XF86Refresh, 168},
    {XKB_KEY_XF86Stop, 169},
    {XKB_KEY_XF86Search, 170},
    {XKB_KEY_XF86Favorites, 171},
    {XKB_KEY_XF86HomePage, 172},
    {XKB_KEY_XF86AudioMute, 173},
    {XKB_KEY_XF86AudioLowerVolume, 174},
    {XKB_KEY_XF86AudioRaiseVolume, 175},
    {XKB_KEY_XF86AudioNext, 176},
    {XKB_KEY_XF86AudioPrev, 177},
    {XKB_KEY_XF86AudioStop, 178},
    {XKB_KEY_XF86AudioPlay, 179},
    {XKB_KEY_XF86Mail, 180},
    {XKB_KEY_XF86AudioMedia, 181},
    {XKB_KEY_XF86MyComputer, 182},
    {XKB_KEY_XF86Calculator, 183},
    {XKB_KEY_semicolon, 186},
    {XKB_KEY_equal, 187},
    {XKB_KEY_comma, 188},
    {XKB_KEY_minus, 189},
    {XKB_KEY_period, 190},
    {XKB_KEY_slash, 191},
    {XKB_KEY_grave, 192},
    {XKB_KEY_bracketleft, 219},
    {XKB_KEY_backslash, 220},
    {XKB_KEY_bracketright, 221},
    {XKB_KEY_apostrophe, 222},
    {XKB_KEY_less, 226},
    // The keys of a German layout where an English one has punctuation.
    {XKB_KEY_udiaeresis, 186},
    {XKB_KEY_plus, 187},
    {XKB_KEY_numbersign, 191},
    {XKB_KEY_odiaeresis, 192},
    {XKB_KEY_ssharp, 219},
    {XKB_KEY_dead_circumflex, 220},
    {XKB_KEY_dead_acute, 221},
    {XKB_KEY_adiaeresis, 222},
};

} // namespace

std::int32_t VirtualKeyFromKeysym(std::uint32_t keysym)
{
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
        return std::int32_t(keysym - XKB_KEY_a + 'A');
    if ((keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) || (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9))
        return std::int32_t(keysym);
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return std::int32_t(keysym - XKB_KEY_KP_0 + 96);
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24)
        return std::int32_t(keysym - XKB_KEY_F1 + 112);
    const auto found = std::ranges::find(Table, keysym, &std::pair<std::uint32_t, std::int32_t>::first);
    return found == std::end(Table) ? 0 : found->second;
}

} // namespace VorleQuib
