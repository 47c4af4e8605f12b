#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

namespace VorleQuib {

/// The Bluetooth activity's options, under "bluetoothLiveActivitySettings".
struct BluetoothLiveActivitySettings {
    /// Devices are watched and announced only while on.
    bool ShowConnectionNotifications = true;
    /// Offered in the settings; nothing else reads it.
    bool UseAnimatedHUDIcon = true;
    /// Battery rings tinted by their level's band.
    bool UseColorCodedBatteryDisplay = true;

    bool operator==(const BluetoothLiveActivitySettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"showConnectionNotifications", &BluetoothLiveActivitySettings::ShowConnectionNotifications},
        Field{"useAnimatedHUDIcon", &BluetoothLiveActivitySettings::UseAnimatedHUDIcon},
        Field{"useColorCodedBatteryDisplay", &BluetoothLiveActivitySettings::UseColorCodedBatteryDisplay},
    };
};

} // namespace VorleQuib
