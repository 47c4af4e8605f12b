/*
 * Creates the Windows device back end over class objects fetched from the running system.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/WinRTBluetoothDevices.h"

namespace VorleQuib {

std::unique_ptr<BluetoothDevices> BluetoothDevices::Create()
{
    return WinRT::Bluetooth::CreateDevices(WinRT::Bluetooth::BluetoothClasses::FromSystem());
}

} // namespace VorleQuib
