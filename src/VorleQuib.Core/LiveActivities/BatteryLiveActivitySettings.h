#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

namespace VorleQuib {

/// What the battery activity announces, under "batteryLiveActivitySettings".
struct BatteryLiveActivitySettings {
    /// Percent: on battery, a charge strictly below it is low.
    int LowBatteryThreshold = 20;
    bool ShowWhenPluggedIn = true;
    bool ShowWhenUnplugged = true;
    bool ShowWhenFullyCharged = true;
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
