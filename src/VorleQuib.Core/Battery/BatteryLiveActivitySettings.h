#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

#include <cstdint>

namespace VorleQuib {

/// What the battery activity announces. Stored under "batteryLiveActivitySettings".
struct BatteryLiveActivitySettings {
    /// On battery, a charge strictly below this percentage is low.
    std::int32_t LowBatteryThreshold = 20;
    bool ShowWhenPluggedIn = true;
    bool ShowWhenUnplugged = true;
    bool ShowWhenFullyCharged = true;
    /// Announce the low charge and keep the warning up until it is over.
    bool ShowLowBatteryWarning = true;

    bool operator==(const BatteryLiveActivitySettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"lowBatteryThreshold", &BatteryLiveActivitySettings::LowBatteryThreshold},
        Field{"showWhenPluggedIn", &BatteryLiveActivitySettings::ShowWhenPluggedIn},
        Field{"showWhenUnplugged", &BatteryLiveActivitySettings::ShowWhenUnplugged},
        Field{"showWhenFullyCharged", &BatteryLiveActivitySettings::ShowWhenFullyCharged},
        Field{"showLowBatteryWarning", &BatteryLiveActivitySettings::ShowLowBatteryWarning},
    };
};

} // namespace VorleQuib
