#pragma once

#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothAbi.h"

namespace VorleQuib::WinRT::Bluetooth {

/// Reads a Bluetooth LE device's battery level over GATT. The read is a child of `owner`; `classes` must last
/// as long as it.
void ReadGattBattery(QObject& owner, const BluetoothClasses& classes, const QString& id,
                     BluetoothDevices::Done<std::uint8_t> done, BluetoothDevices::Failed failed);

} // namespace VorleQuib::WinRT::Bluetooth
