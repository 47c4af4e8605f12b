#pragma once

#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothAbi.h"

namespace VorleQuib::WinRT::Bluetooth {

/// The back end over the given classes: the system's, or a test's doubles.
std::unique_ptr<BluetoothDevices> CreateDevices(BluetoothClasses classes);

/// A boxed value as a whole number, as far as it is one: numbers in range (fractions rounded half to even),
/// Booleans as 0 and 1, texts that spell an integer. Nothing for anything else.
std::optional<std::int64_t> WholeNumberOf(PropertyValue& value);

/// "System.Devices.ContainerId:=\"{...}\"", the search for every device of a container.
QString ContainerSelector(const Guid& containerId);

} // namespace VorleQuib::WinRT::Bluetooth
