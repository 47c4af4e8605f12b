#pragma once

#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Shortcuts/NavigationShortcutsSettings.h"

#include <array>
#include <vector>

namespace VorleQuib {

/// Which destinations' features are present and switched on.
using DestinationTest = std::function<bool(ShortcutDestination)>;

/// Inputs of NavigationShortcuts::Plan besides the record.
struct ShortcutPlanInputs {
    std::uint32_t Modifiers = ShortcutModifiers::Standard;
    DestinationTest IsAvailable;
    /// Asked only for the destinations' own chords, so that a standard digit chord is never refused for it.
    AltGrTest TypesACharacter;
    /// The destinations that get the low digits; IsAvailable when empty.
    DestinationTest NumberedFirst;
};

/// Turns the record and what the running features offer into what to register.
namespace NavigationShortcuts {

/// Every destination in numeric order: plans, duplicate searches and resets walk this.
inline constexpr std::array All = {
    ShortcutDestination::Quib,     ShortcutDestination::Tray,     ShortcutDestination::Clipboard,
    ShortcutDestination::Music,    ShortcutDestination::Calendar, ShortcutDestination::Agents,
    ShortcutDestination::Terminal,
};

/// The order in which the digits of the standard chords are handed out.
inline constexpr std::array DigitOrder = {
    ShortcutDestination::Quib,     ShortcutDestination::Music,     ShortcutDestination::Calendar,
    ShortcutDestination::Tray,     ShortcutDestination::Clipboard, ShortcutDestination::Agents,
    ShortcutDestination::Terminal,
};

/// The 1-based place in DigitOrder; 1 for a value that is not there.
int DefaultDigit(ShortcutDestination destination);

/// The accepted destinations get 1, 2, 3 … in DigitOrder, the others the digits after them.
DigitFunction Digits(const DestinationTest& numberedFirst);

/// The workspace that the destination opens.
std::optional<VorleMode> Mode(ShortcutDestination destination);

/// One entry per destination, in the order of All.
std::vector<ShortcutPlanEntry> Plan(const NavigationShortcutsSettings& settings,
                                    const ShortcutPlanInputs& inputs);

} // namespace NavigationShortcuts

} // namespace VorleQuib
