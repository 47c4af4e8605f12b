#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothProperties.h"

#include "VorleQuib.Platform/WinRT/OwnObject.h"

namespace VorleQuib::WinRT::Bluetooth {
namespace {

// --- The list of property names that we hand to the system: IIterable<String> and its iterator.
// ---------------

class StringListIterator final : public OwnObject<StringIterator> {
public:
    explicit StringListIterator(QStringList items)
        : OwnObject(Iids::Get().StringIterator), items_(std::move(items))
    {
    }

    Hresult get_Current(String* current) override
    {
        if (next_ >= items_.size())
            return *current = nullptr, Results::IllegalMethodCall;
        *current = HString(items_[next_]).Detach();
        return Results::Ok;
    }
    Hresult get_HasCurrent(std::uint8_t* hasCurrent) override
    {
        *hasCurrent = next_ < items_.size();
        return Results::Ok;
    }
    Hresult MoveNext(std::uint8_t* hasCurrent) override
    {
        if (next_ < items_.size())
            ++next_;
        return get_HasCurrent(hasCurrent);
    }
    Hresult GetMany(std::uint32_t capacity, String* items, std::uint32_t* count) override
    {
        *count = 0;
        while (*count < capacity && next_ < items_.size())
            items[(*count)++] = HString(items_[next_++]).Detach();
        return Results::Ok;
    }

private:
    const QStringList items_;
    qsizetype next_ = 0;
};

class StringList final : public OwnObject<StringIterable> {
public:
    explicit StringList(QStringList items) : OwnObject(Iids::Get().StringIterable), items_(std::move(items)) {}

    Hresult First(Unknown** iterator) override
    {
        *iterator = new StringListIterator(items_);
        return Results::Ok;
    }

private:
    const QStringList items_;
};

} // namespace

QString Describe(const char* what, Hresult code)
{
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(what), FormatResult(code));
}

[[noreturn]] void Throw(const char* what, Hresult code)
{
    throw BluetoothError(Describe(what, code).toStdString());
}

ComPtr<StringIterable> Names(QStringList names)
{
    return ComPtr<StringIterable>::Adopt(new StringList(std::move(names)));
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
