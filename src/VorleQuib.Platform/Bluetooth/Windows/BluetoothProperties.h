#pragma once

#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothAbi.h"

#include <optional>
#include <vector>

// What the pieces of the Bluetooth back end share: the property keys that they ask for, and the reading of
// what the system hands over.
namespace VorleQuib::WinRT::Bluetooth {

inline const QString IsConnectedKey = QStringLiteral("System.Devices.Aep.IsConnected");
inline const QString AddressKey = QStringLiteral("System.Devices.Aep.DeviceAddress");
inline const QString ContainerKey = QStringLiteral("System.Devices.Aep.ContainerId");
/// The battery level that the system's Bluetooth stack keeps for a device.
inline const QString BatteryLevelKey = QStringLiteral("{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2");

/// Throws a BluetoothError that says what failed.
[[noreturn]] void Throw(const char* what, Hresult code);

/// The list of property names that a query hands to the system.
ComPtr<StringIterable> Names(QStringList names);
/// The text of a handle that the system handed over, which is released.
QString Take(String handle);
/// The value kept under a key; nothing where the map or the key is absent.
ComPtr<PropertyValue> Lookup(PropertyMap* map, const QString& key);
PropertyType TypeOf(PropertyValue& value);
std::optional<bool> BooleanOf(PropertyMap* map, const QString& key);
std::optional<QString> TextOf(PropertyMap* map, const QString& key);
std::optional<Guid> GuidOf(PropertyMap* map, const QString& key);
/// The items of a collection that the system handed over, leaving out those it fails to give.
std::vector<ComPtr<Inspectable>> Items(ObjectVector* vector);

template <class Interface>
ComPtr<PropertyMap> PropertiesOf(Interface& object)
{
    ComPtr<PropertyMap> properties;
    if (!Succeeded(object.get_Properties(properties.Put())))
        properties.Reset();
    return properties;
}

} // namespace VorleQuib::WinRT::Bluetooth
