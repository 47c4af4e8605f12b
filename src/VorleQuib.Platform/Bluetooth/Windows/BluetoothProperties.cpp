/*
 * Turns Qt strings into WinRT string lists and reads typed values back out of WinRT property maps.
 * BooleanOf, TextOf and GuidOf share one path: Lookup fetches the value, TypeOf tells its kind,
 * and the matching getter runs last. An absent map, an absent key, another type and a failed call
 * come out alike as std::nullopt, so callers can't tell them apart.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothProperties.h"

namespace VorleQuib::WinRT::Bluetooth {

[[noreturn]] void Throw(const char* what, Hresult code)
{
    throw BluetoothError(FailureText(what, code).toStdString());
}

ComPtr<StringIterable> Names(QStringList names)
{
    // Detach gives the handle away; the temporary HString would otherwise release it as the lambda
    // returns.
    return MakeIterable<String, QString>(Iids::Get().StringIterable, Iids::Get().StringIterator,
                                         std::vector<QString>(names.begin(), names.end()),
                                         [](const QString& name) { return HString(name).Detach(); });
}

// --- Reading what the system hands over. ---------------------------------------------------------------------

QString Take(String handle)
{
    return HString::Adopt(handle).ToQString();
}

ComPtr<PropertyValue> Lookup(PropertyMap* map, const QString& key)
{
    if (!map)
        return {};
    const HString name(key);
    std::uint8_t found = 0;
    // HasKey can succeed and still report that the key is absent, so its result code and its flag
    // are both tested before Lookup.
    if (!Succeeded(map->HasKey(name.Get(), &found)) || !found)
        return {};
    ComPtr<Inspectable> value;
    if (!Succeeded(map->Lookup(name.Get(), value.Put())) || !value)
        return {};
    return value.As<PropertyValue>();
}

PropertyType TypeOf(PropertyValue& value)
{
    PropertyType type = PropertyType::Empty;
    return Succeeded(value.get_Type(&type)) ? type : PropertyType::Empty;
}

std::optional<bool> BooleanOf(PropertyMap* map, const QString& key)
{
    const auto value = Lookup(map, key);
    std::uint8_t flag = 0;
    // The type must match exactly: a UInt8 holding 1 gives nothing here, not true. The order of
    // the tests also keeps a null value from being dereferenced.
    if (!value || TypeOf(*value) != PropertyType::Boolean || !Succeeded(value->GetBoolean(&flag)))
        return std::nullopt;
    return flag != 0;
}

std::optional<QString> TextOf(PropertyMap* map, const QString& key)
{
    const auto value = Lookup(map, key);
    String text = nullptr;
    if (!value || TypeOf(*value) != PropertyType::String || !Succeeded(value->GetString(&text)))
        return std::nullopt;
    return Take(text);
}

std::optional<Guid> GuidOf(PropertyMap* map, const QString& key)
{
    const auto value = Lookup(map, key);
    Guid guid;
    if (!value || TypeOf(*value) != PropertyType::Guid || !Succeeded(value->GetGuid(&guid)))
        return std::nullopt;
    return guid;
}

std::vector<ComPtr<Inspectable>> Items(ObjectVector* vector)
{
    std::vector<ComPtr<Inspectable>> items;
    std::uint32_t size = 0;
    if (!vector || !Succeeded(vector->get_Size(&size)))
        return items;
    for (std::uint32_t index = 0; index < size; ++index) {
        ComPtr<Inspectable> item;
        if (Succeeded(vector->GetAt(index, item.Put())) && item)
            items.push_back(std::move(item));
    }
    return items;
}

} // namespace VorleQuib::WinRT::Bluetooth
