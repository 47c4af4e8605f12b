#pragma once

#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothAbi.h"

#include <memory>

namespace VorleQuib::WinRT::Bluetooth {

/// Reports what the system's watcher sees, once started.
std::unique_ptr<BluetoothDeviceWatcher> WatchDevices(ComPtr<DeviceWatcher> watcher);

} // namespace VorleQuib::WinRT::Bluetooth
