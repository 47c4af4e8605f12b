/*
 * Stands in for the enumeration's boxed values, property maps, lists, device information and
 * watcher, so that tests decide what the system reports. Values go into a map, the map into a
 * device information, and that object is either listed in a vector or passed to one of the
 * watcher's raising methods. An object handed out carries a reference of its own for the caller to
 * release, while the double keeps the one it holds. Asynchronous calls are answered through
 * CompletedElsewhere; watcher events run on a short-lived thread that is joined before the raising
 * call returns.
 */
#pragma once

#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothAbi.h"
#include "VorleQuib.Platform/WinRT/Doubles.h"

#include <QHash>

#include <chrono>
#include <thread>

// The system's device enumeration, Bluetooth and GATT classes as doubles of their binary interface: each counts
// its references, and the calls they start complete, and the events they raise arrive, on threads of their own.
namespace VorleQuib::WinRT::Bluetooth::Doubles {

using WinRT::Doubles::Counted;
using WinRT::Doubles::FakeOperation;

using WinRT::Doubles::Object;

/// A boxed value of the property store.
class FakeValue final : public Object<PropertyValue> {
public:
    // Boxes a value under the type that the getters will check. The type is taken as given and not
    // derived from the QVariant, so the two have to agree: Of(UInt8, 64) answers GetUInt8 with 64
    // and refuses GetInt32. Adopt takes over the reference the new object starts with.
    static ComPtr<Inspectable> Of(PropertyType type, QVariant value)
    {
        auto* box = new FakeValue;
        box->type_ = type;
        box->value_ = std::move(value);
        return ComPtr<Inspectable>::Adopt(box);
    }

    Hresult get_Type(PropertyType* type) override { return *type = type_, Results::Ok; }
    Hresult get_IsNumericScalar(std::uint8_t* numeric) override { return *numeric = 0, Results::Ok; }
    Hresult GetUInt8(std::uint8_t* v) override { return Get(PropertyType::UInt8, v); }
    Hresult GetInt16(std::int16_t* v) override { return Get(PropertyType::Int16, v); }
    Hresult GetUInt16(std::uint16_t* v) override { return Get(PropertyType::UInt16, v); }
    Hresult GetInt32(std::int32_t* v) override { return Get(PropertyType::Int32, v); }
    Hresult GetUInt32(std::uint32_t* v) override { return Get(PropertyType::UInt32, v); }
    Hresult GetInt64(std::int64_t* v) override { return Get(PropertyType::Int64, v); }
    Hresult GetUInt64(std::uint64_t* v) override { return Get(PropertyType::UInt64, v); }
    Hresult GetSingle(float* v) override { return Get(PropertyType::Single, v); }
    Hresult GetDouble(double* v) override { return Get(PropertyType::Double, v); }
    Hresult GetChar16(char16_t*) override { return Results::NoInterface; }
    Hresult GetBoolean(std::uint8_t* v) override
    {
        return type_ == PropertyType::Boolean ? (*v = value_.toBool(), Results::Ok) : Results::NoInterface;
    }
    // Detach passes the string handle to the caller, who then has to free it.
    Hresult GetString(String* v) override
    {
        return type_ == PropertyType::String ? (*v = HString(value_.toString()).Detach(), Results::Ok)
                                             : Results::NoInterface;
    }
    Hresult GetGuid(Guid* v) override
    {
        return type_ == PropertyType::Guid ? (*v = value_.toUuid(), Results::Ok) : Results::NoInterface;
    }

private:
    // Serves the numeric getters by exact type match, with no widening. A UInt8 box asked for an
    // Int32 returns NoInterface and leaves the out value untouched, which lets a test present a
    // value of the wrong type.
    template <class T>
    Hresult Get(PropertyType type, T* value)
    {
        if (type_ != type)
            return Results::NoInterface;
        *value = value_.value<T>();
        return Results::Ok;
    }

    PropertyType type_ = PropertyType::Empty;
    QVariant value_;
};

class FakeMap final : public Object<PropertyMap> {
public:
    QHash<QString, ComPtr<Inspectable>> Values;

    // A missing key is a failing result, not a success with null, and the out pointer is left
    // alone. On a hit the copied pointer adds a reference and Detach passes that one on, so the
    // map's own stays.
    Hresult Lookup(String key, Inspectable** value) override
    {
        const auto found = Values.find(HString::View(key).toString());
        if (found == Values.end())
            return Hresult(0x8000000B);
        *value = ComPtr<Inspectable>(found.value()).Detach();
        return Results::Ok;
    }
    Hresult get_Size(std::uint32_t* size) override { return *size = std::uint32_t(Values.size()), Results::Ok; }
    Hresult HasKey(String key, std::uint8_t* found) override
    {
        *found = Values.contains(HString::View(key).toString());
        return Results::Ok;
    }
    Hresult Split(Unknown** first, Unknown** second) override
    {
        return *first = *second = nullptr, Results::Ok;
    }
};

inline ComPtr<FakeMap> MapOf(QHash<QString, ComPtr<Inspectable>> values)
{
    auto map = ComPtr<FakeMap>::Adopt(new FakeMap);
    map->Values = std::move(values);
    return map;
}

// A list whose valid indexes run from 0 to Items.size() - 1: with three items, index 2 succeeds
// and index 3 fails without writing the out pointer.
class FakeVector final : public Object<DeviceInformationCollection> {
public:
    std::vector<ComPtr<Inspectable>> Items;

    Hresult GetAt(std::uint32_t index, Inspectable** item) override
    {
        if (index >= Items.size())
            return Hresult(0x8000000B);
        *item = ComPtr<Inspectable>(Items[index]).Detach();
        return Results::Ok;
    }
    Hresult get_Size(std::uint32_t* size) override { return *size = std::uint32_t(Items.size()), Results::Ok; }
};

// Implements the full device information and the update interface over the same id and properties.
// Whoever creates one picks the interface by a cast, so one class serves the Added event as well
// as Updated and Removed.
class FakeDeviceInformation final : public Object<DeviceInformation, DeviceInformationUpdate> {
public:
    FakeDeviceInformation(QString id, QString name, ComPtr<FakeMap> properties)
        : id_(std::move(id)), name_(std::move(name)), properties_(std::move(properties))
    {
    }

    Hresult get_Id(String* id) override { return *id = HString(id_).Detach(), Results::Ok; }
    Hresult get_Name(String* name) override { return *name = HString(name_).Detach(), Results::Ok; }
    Hresult get_IsEnabled(std::uint8_t* enabled) override { return *enabled = 1, Results::Ok; }
    Hresult get_IsDefault(std::uint8_t* isDefault) override { return *isDefault = 0, Results::Ok; }
    Hresult get_EnclosureLocation(Inspectable** location) override { return *location = nullptr, Results::Ok; }
    Hresult get_Properties(PropertyMap** properties) override
    {
        *properties = ComPtr<PropertyMap>::Share(properties_.Get()).Detach();
        return Results::Ok;
    }

private:
    QString id_;
    QString name_;
    ComPtr<FakeMap> properties_;
};

/// A watcher whose events the test raises, each on a thread of its own.
class FakeWatcher final : public Object<DeviceWatcher> {
public:
    Hresult add_Added(Unknown* h, EventToken* t) override { return Add(added_, h, t); }
    Hresult remove_Added(EventToken t) override { return Remove(added_, t); }
    Hresult add_Updated(Unknown* h, EventToken* t) override { return Add(updated_, h, t); }
    Hresult remove_Updated(EventToken t) override { return Remove(updated_, t); }
    Hresult add_Removed(Unknown* h, EventToken* t) override { return Add(removed_, h, t); }
    Hresult remove_Removed(EventToken t) override { return Remove(removed_, t); }
    Hresult add_EnumerationCompleted(Unknown* h, EventToken* t) override { return Add(completed_, h, t); }
    Hresult remove_EnumerationCompleted(EventToken t) override { return Remove(completed_, t); }
    // The Stopped event takes no subscribers here, so code that insists on it fails at
    // registration.
    Hresult add_Stopped(Unknown*, EventToken*) override { return Results::Fail; }
    Hresult remove_Stopped(EventToken) override { return Results::Fail; }
    Hresult get_Status(DeviceWatcherStatus* status) override { return *status = Status, Results::Ok; }
    Hresult Start() override
    {
        Status = DeviceWatcherStatus::Started;
        return StartResult;
    }
    Hresult Stop() override
    {
        Status = DeviceWatcherStatus::Stopped;
        return Results::Ok;
    }

    void RaiseAdded(Inspectable* device) { Raise(added_, device); }
    void RaiseUpdated(Inspectable* update) { Raise(updated_, update); }
    void RaiseRemoved(Inspectable* update) { Raise(removed_, update); }
    void RaiseCompleted() { Raise(completed_, nullptr); }
    // Sums the registrations of the four events, so zero after a stop shows that none was left
    // behind.
    std::size_t HandlerCount() const
    {
        const std::scoped_lock lock(lock_);
        return added_.size() + updated_.size() + removed_.size() + completed_.size();
    }

    DeviceWatcherStatus Status = DeviceWatcherStatus::Created;
    // What Start returns. A failing code here plays a system that refuses to start the watcher.
    Hresult StartResult = Results::Ok;

private:
    using Handlers = std::map<std::int64_t, ComPtr<Unknown>>;

    // Tokens come from one counter across the four events, starting at 1, so no two registrations
    // share one. If Added got 1 and Updated got 2, removing token 2 from the Added list succeeds
    // and erases nothing.
    Hresult Add(Handlers& handlers, Unknown* handler, EventToken* token)
    {
        const std::scoped_lock lock(lock_);
        token->Value = ++lastToken_;
        handlers[token->Value] = ComPtr<Unknown>::Share(handler);
        return Results::Ok;
    }
    Hresult Remove(Handlers& handlers, EventToken token)
    {
        const std::scoped_lock lock(lock_);
        handlers.erase(token.Value);
        return Results::Ok;
    }
    // Copies the handlers under the lock and calls them without it, so a handler may add or remove
    // registrations without deadlocking on the mutex. The copies also keep a handler alive if it
    // is removed meanwhile.
    void Raise(Handlers& handlers, Inspectable* args)
    {
        std::vector<ComPtr<Unknown>> copy;
        {
            const std::scoped_lock lock(lock_);
            for (const auto& [token, handler] : handlers)
                copy.push_back(handler);
        }
        // Capturing the locals by reference is possible because join waits for the thread to end.
        // It also means that events raised one after another from the same thread reach the
        // handlers in that order.
        std::thread([&] {
            for (const auto& handler : copy)
                static_cast<EventCallback*>(handler.Get())->Invoke(static_cast<DeviceWatcher*>(this), args);
        }).join();
    }

    mutable std::mutex lock_;
    Handlers added_, updated_, removed_, completed_;
    std::int64_t lastToken_ = 0;
};

/// A call that a thread of its own has completed with `result`, as the system does. The result stays the
/// test's: the call hands out references to it.
template <class Raw>
AsyncOperation* CompletedElsewhere(Raw result)
{
    // The new operation's first reference passes to the caller with the raw pointer, so it can go
    // straight into an out parameter.
    auto* operation = new FakeOperation<Raw>(Guid());
    operation->CompleteElsewhere(result);
    return operation;
}

} // namespace VorleQuib::WinRT::Bluetooth::Doubles
