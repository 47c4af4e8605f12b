#include "VorleQuib.Platform/Bluetooth/Windows/WinRTBluetoothDevices.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Platform/WinRT/Async.h"
#include "VorleQuib.Platform/WinRT/Events.h"
#include "VorleQuib.Platform/WinRT/OwnObject.h"

#include <QMetaObject>

#include <atomic>
#include <limits>

namespace VorleQuib::WinRT::Bluetooth {
namespace {

constexpr Guid BatteryServiceUuid = MakeGuid("0000180f-0000-1000-8000-00805f9b34fb");
constexpr Guid BatteryLevelUuid = MakeGuid("00002a19-0000-1000-8000-00805f9b34fb");

const QString IsConnectedKey = QStringLiteral("System.Devices.Aep.IsConnected");
const QString AddressKey = QStringLiteral("System.Devices.Aep.DeviceAddress");
const QString ContainerKey = QStringLiteral("System.Devices.Aep.ContainerId");
/// The battery level that the system's Bluetooth stack keeps for a device.
const QString BatteryLevelKey = QStringLiteral("{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2");

QString Describe(const char* what, Hresult code)
{
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(what), FormatResult(code));
}

[[noreturn]] void Throw(const char* what, Hresult code)
{
    throw BluetoothError(Describe(what, code).toStdString());
}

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

BluetoothDeviceReport ReportOf(QString id, QString name, PropertyMap* properties)
{
    BluetoothDeviceReport report;
    report.Id = std::move(id);
    report.Name = std::move(name);
    report.Address = TextOf(properties, AddressKey);
    report.IsConnected = BooleanOf(properties, IsConnectedKey);
    report.ContainerId = GuidOf(properties, ContainerKey);
    return report;
}

template <class Interface>
ComPtr<PropertyMap> PropertiesOf(Interface& object)
{
    ComPtr<PropertyMap> properties;
    if (!Succeeded(object.get_Properties(properties.Put())))
        properties.Reset();
    return properties;
}

// --- Watching. -----------------------------------------------------------------------------------------------

class Watcher final : public BluetoothDeviceWatcher {
public:
    explicit Watcher(ComPtr<DeviceWatcher> watcher) : watcher_(std::move(watcher)) {}

    void Start() override
    {
        const auto& iids = Iids::Get();
        auto* watcher = watcher_.Get();
        added_ = Subscribe<DeviceWatcher, DeviceInformation>(
            *this, iids.AddedHandler,
            [watcher](Unknown* handler, EventToken* token) { return watcher->add_Added(handler, token); },
            [watcher](EventToken token) { return watcher->remove_Added(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<DeviceInformation>& device) { OnAdded(device); });
        updated_ = Subscribe<DeviceWatcher, DeviceInformationUpdate>(
            *this, iids.UpdatedHandler,
            [watcher](Unknown* handler, EventToken* token) { return watcher->add_Updated(handler, token); },
            [watcher](EventToken token) { return watcher->remove_Updated(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<DeviceInformationUpdate>& update) {
                OnUpdated(update);
            });
        removed_ = Subscribe<DeviceWatcher, DeviceInformationUpdate>(
            *this, iids.UpdatedHandler,
            [watcher](Unknown* handler, EventToken* token) { return watcher->add_Removed(handler, token); },
            [watcher](EventToken token) { return watcher->remove_Removed(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<DeviceInformationUpdate>& update) {
                OnRemoved(update);
            });
        completed_ = Subscribe<DeviceWatcher, Inspectable>(
            *this, iids.CompletedHandler,
            [watcher](Unknown* handler, EventToken* token) {
                return watcher->add_EnumerationCompleted(handler, token);
            },
            [watcher](EventToken token) { return watcher->remove_EnumerationCompleted(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<Inspectable>&) { emit EnumerationCompleted(); });
        if (!added_.IsActive() || !updated_.IsActive() || !removed_.IsActive() || !completed_.IsActive()) {
            Unsubscribe();
            Throw("DeviceWatcher events", Results::Fail);
        }
        if (const Hresult started = watcher_->Start(); !Succeeded(started)) {
            Unsubscribe();
            Throw("DeviceWatcher.Start", started);
        }
    }

    void Stop() override
    {
        Unsubscribe();
        if (const Hresult stopped = watcher_->Stop(); !Succeeded(stopped))
            Throw("DeviceWatcher.Stop", stopped);
    }

    BluetoothWatcherStatus Status() const override
    {
        DeviceWatcherStatus status = DeviceWatcherStatus::Aborted;
        if (!Succeeded(watcher_->get_Status(&status)))
            return BluetoothWatcherStatus::Aborted;
        switch (status) {
        case DeviceWatcherStatus::Created: return BluetoothWatcherStatus::Created;
        case DeviceWatcherStatus::Started: return BluetoothWatcherStatus::Started;
        case DeviceWatcherStatus::EnumerationCompleted: return BluetoothWatcherStatus::EnumerationCompleted;
        case DeviceWatcherStatus::Stopping: return BluetoothWatcherStatus::Stopping;
        case DeviceWatcherStatus::Stopped: return BluetoothWatcherStatus::Stopped;
        case DeviceWatcherStatus::Aborted: break;
        }
        return BluetoothWatcherStatus::Aborted;
    }

private:
    void OnAdded(const ComPtr<DeviceInformation>& device)
    {
        if (!device)
            return;
        String id = nullptr;
        String name = nullptr;
        device->get_Id(&id);
        device->get_Name(&name);
        QString text = Take(id);
        emit Added(ReportOf(std::move(text), Take(name), PropertiesOf(*device).Get()));
    }

    void OnUpdated(const ComPtr<DeviceInformationUpdate>& update)
    {
        if (!update)
            return;
        String id = nullptr;
        update->get_Id(&id);
        emit Updated(ReportOf(Take(id), QString(), PropertiesOf(*update).Get()));
    }

    void OnRemoved(const ComPtr<DeviceInformationUpdate>& update)
    {
        if (!update)
            return;
        String id = nullptr;
        update->get_Id(&id);
        emit Removed(Take(id));
    }

    void Unsubscribe()
    {
        added_.Reset();
        updated_.Reset();
        removed_.Reset();
        completed_.Reset();
    }

    ComPtr<DeviceWatcher> watcher_;
    EventSubscription added_;
    EventSubscription updated_;
    EventSubscription removed_;
    EventSubscription completed_;
};

// --- One-off reads. ------------------------------------------------------------------------------------------

/// A read that takes several calls in turn. It is a child of its owner, so that it goes, and cancels the call
/// in flight, with the owner. Its answer always comes on a later turn, and only once.
template <class T>
class Read : public QObject {
public:
    Read(QObject& owner, BluetoothDevices::Done<T> done, BluetoothDevices::Failed failed)
        : QObject(&owner), done_(std::move(done)), failed_(std::move(failed))
    {
    }
    ~Read() override { CloseAll(); }

    /// Waits for the call that `started` began, then hands its result to `next`.
    template <class Result>
    void Then(Hresult started, ComPtr<AsyncOperation> operation, const char* what,
              std::function<void(Result)> next)
    {
        if (!Succeeded(started) || !operation)
            return Fail(what, Succeeded(started) ? Results::Pointer : started);
        pending_ =
            Await<Result>(*this, operation, std::move(next), [this, what](Hresult code) { Fail(what, code); });
    }

    /// The same, with the failure handed to `failed` instead of ending the read.
    template <class Result>
    void Then(Hresult started, ComPtr<AsyncOperation> operation, std::function<void(Result)> next,
              std::function<void(Hresult)> failed)
    {
        if (!Succeeded(started) || !operation)
            return failed(Succeeded(started) ? Results::Pointer : started);
        pending_ = Await<Result>(*this, operation, std::move(next), std::move(failed));
    }

    /// Closed when the read ends: devices and services hold the system's connection while they are open.
    void CloseLater(const ComPtr<Inspectable>& object)
    {
        if (auto closable = object.As<Closable>())
            open_.push_back(std::move(closable));
    }

    void Finish(std::optional<T> value)
    {
        End([done = std::move(done_), value] {
            if (done)
                done(value);
        });
    }

    void Fail(const char* what, Hresult code)
    {
        End([failed = std::move(failed_), message = Describe(what, code)] {
            if (failed)
                failed(message);
        });
    }

private:
    void End(std::function<void()> answer)
    {
        if (ended_)
            return;
        ended_ = true;
        CloseAll();
        QMetaObject::invokeMethod(
            this,
            [this, answer = std::move(answer)] {
                deleteLater();
                answer();
            },
            Qt::QueuedConnection);
    }

    void CloseAll()
    {
        for (const auto& object : open_)
            object->Close();
        open_.clear();
    }

    BluetoothDevices::Done<T> done_;
    BluetoothDevices::Failed failed_;
    PendingCall pending_;
    std::vector<ComPtr<Closable>> open_;
    bool ended_ = false;
};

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

/// Reads the battery level characteristic of each service in turn, until one gives a value.
class GattBatteryRead final : public Read<std::uint8_t> {
public:
    GattBatteryRead(QObject& owner, const BluetoothClasses& classes, BluetoothDevices::Done<std::uint8_t> done,
                    BluetoothDevices::Failed failed)
        : Read(owner, std::move(done), std::move(failed)), classes_(classes)
    {
    }

    void Begin(const QString& id)
    {
        if (!classes_.LowEnergy || !classes_.Readers)
            return Fail("BluetoothLEDevice", classes_.Missing);
        ComPtr<AsyncOperation> operation;
        const Hresult started = classes_.LowEnergy->FromIdAsync(HString(id).Get(), operation.Put());
        Then<ComPtr<BluetoothLEDevice>>(started, operation, "BluetoothLEDevice.FromIdAsync",
                                        [this](const ComPtr<BluetoothLEDevice>& device) { Opened(device); });
    }

private:
    void Opened(const ComPtr<BluetoothLEDevice>& device)
    {
        if (!device)
            return Finish(std::nullopt);
        CloseLater(ComPtr<Inspectable>::Share(device.Get()));
        const auto services = device.As<BluetoothLEDeviceServices>();
        if (!services)
            return Finish(std::nullopt);
        ComPtr<AsyncOperation> operation;
        const Hresult started = services->GetGattServicesForUuidWithCacheModeAsync(
            BatteryServiceUuid, CacheMode::Cached, operation.Put());
        Then<ComPtr<GattDeviceServicesResult>>(
            started, operation, "GetGattServicesForUuidAsync",
            [this](const ComPtr<GattDeviceServicesResult>& result) { Found(result); });
    }

    void Found(const ComPtr<GattDeviceServicesResult>& result)
    {
        GattCommunicationStatus status = GattCommunicationStatus(-1);
        if (!result || !Succeeded(result->get_Status(&status)) || status != GattCommunicationStatus::Success)
            return Finish(std::nullopt);
        ComPtr<ObjectVector> list;
        if (!Succeeded(result->get_Services(list.Put())))
            return Finish(std::nullopt);
        for (const auto& item : Items(list.Get())) {
            CloseLater(item);
            if (auto service = item.As<GattDeviceService>())
                services_.push_back(std::move(service));
        }
        NextService();
    }

    void NextService()
    {
        if (services_.empty())
            return Finish(std::nullopt);
        const auto service = services_.front();
        services_.erase(services_.begin());
        ComPtr<AsyncOperation> operation;
        const Hresult started = service->GetCharacteristicsForUuidWithCacheModeAsync(
            BatteryLevelUuid, CacheMode::Cached, operation.Put());
        Then<ComPtr<GattCharacteristicsResult>>(
            started, operation, "GetCharacteristicsForUuidAsync",
            [this](const ComPtr<GattCharacteristicsResult>& result) { Characteristics(result); });
    }

    void Characteristics(const ComPtr<GattCharacteristicsResult>& result)
    {
        GattCommunicationStatus status = GattCommunicationStatus(-1);
        ComPtr<ObjectVector> list;
        if (!result || !Succeeded(result->get_Status(&status)) || status != GattCommunicationStatus::Success ||
            !Succeeded(result->get_Characteristics(list.Put())))
            return NextService();
        characteristics_.clear();
        for (const auto& item : Items(list.Get())) {
            if (auto characteristic = item.As<GattCharacteristic>())
                characteristics_.push_back(std::move(characteristic));
        }
        NextCharacteristic();
    }

    void NextCharacteristic()
    {
        if (characteristics_.empty())
            return NextService();
        const auto characteristic = characteristics_.front();
        characteristics_.erase(characteristics_.begin());
        ComPtr<AsyncOperation> operation;
        const Hresult started =
            characteristic->ReadValueWithCacheModeAsync(CacheMode::Uncached, operation.Put());
        Then<ComPtr<GattReadResult>>(started, operation, "ReadValueAsync",
                                     [this](const ComPtr<GattReadResult>& result) { Value(result); });
    }

    void Value(const ComPtr<GattReadResult>& result)
    {
        GattCommunicationStatus status = GattCommunicationStatus(-1);
        ComPtr<Buffer> buffer;
        std::uint32_t length = 0;
        if (!result || !Succeeded(result->get_Status(&status)) || status != GattCommunicationStatus::Success ||
            !Succeeded(result->get_Value(buffer.Put())) || !buffer || !Succeeded(buffer->get_Length(&length)) ||
            length == 0)
            return NextCharacteristic();
        ComPtr<DataReader> reader;
        std::uint8_t level = 0;
        if (const Hresult made = classes_.Readers->FromBuffer(buffer.Get(), reader.Put()); !Succeeded(made))
            return Fail("DataReader.FromBuffer", made);
        if (const Hresult read = reader->ReadByte(&level); !Succeeded(read))
            return Fail("DataReader.ReadByte", read);
        CloseLater(ComPtr<Inspectable>::Share(reader.Get()));
        Finish(level);
    }

    const BluetoothClasses& classes_;
    std::vector<ComPtr<GattDeviceService>> services_;
    std::vector<ComPtr<GattCharacteristic>> characteristics_;
};

/// The present devices with a battery level, then each one's container in turn, for its name and whether it is
/// connected. A query that the system rejects is tried once more without the battery filter.
class DeviceBatteryRead final : public Read<std::vector<DeviceBatteryEntry>> {
public:
    DeviceBatteryRead(QObject& owner, const BluetoothClasses& classes,
                      BluetoothDevices::Done<std::vector<DeviceBatteryEntry>> done,
                      BluetoothDevices::Failed failed, std::function<void(const QString&)> logged)
        : Read(owner, std::move(done), std::move(failed)), classes_(classes), logged_(std::move(logged))
    {
    }

    void Begin()
    {
        if (!classes_.Devices)
            return Fail("DeviceInformation", classes_.Missing);
        Find(QStringLiteral("%1:<>[] AND %2").arg(BatteryLevelKey, PresentFilter), true);
    }

private:
    static inline const QString PresentFilter =
        QStringLiteral("System.Devices.Present:=System.StructuredQueryType.Boolean#True");
    static inline const QString DeviceContainerKey = QStringLiteral("System.Devices.ContainerId");
    static inline const QString ConnectedKey = QStringLiteral("System.Devices.Connected");

    void Find(const QString& query, bool filtered)
    {
        ComPtr<AsyncOperation> operation;
        const Hresult started = classes_.Devices->FindAllAsyncWithKindAqsFilterAndAdditionalProperties(
            HString(query).Get(), Names({BatteryLevelKey, DeviceContainerKey}).Get(),
            DeviceInformationKind::Device, operation.Put());
        Then<ComPtr<DeviceInformationCollection>>(
            started, operation, [this](const ComPtr<DeviceInformationCollection>& devices) { Listed(devices); },
            [this, filtered](Hresult code) {
                if (!filtered)
                    return Fail("DeviceInformation.FindAllAsync", code);
                if (logged_)
                    logged_("power: battery filter rejected (" +
                            Describe("DeviceInformation.FindAllAsync", code) + "), listing all devices");
                Find(PresentFilter, false);
            });
    }

    void Listed(const ComPtr<DeviceInformationCollection>& devices)
    {
        for (const auto& item : Items(devices.Get())) {
            const auto device = item.As<DeviceInformation>();
            if (!device)
                continue;
            String id = nullptr, name = nullptr;
            DeviceBatteryEntry entry;
            if (Succeeded(device->get_Id(&id)))
                entry.Id = Take(id);
            if (Succeeded(device->get_Name(&name)))
                entry.Name = Take(name);
            const auto properties = PropertiesOf(*device);
            if (const auto level = Lookup(properties.Get(), BatteryLevelKey)) {
                const PropertyType type = TypeOf(*level);
                entry.LevelIsInteger =
                    type == PropertyType::UInt8 || type == PropertyType::Int32 || type == PropertyType::UInt32;
                entry.Level = WholeNumberOf(*level);
            }
            entry.Container = GuidOf(properties.Get(), DeviceContainerKey);
            entries_.push_back(std::move(entry));
        }
        LookUp(0);
    }

    /// Looks up the containers one after the other; one that fails is told and leaves its device named.
    void LookUp(std::size_t index)
    {
        while (index < entries_.size() && (!entries_[index].Container || !entries_[index].LevelIsInteger))
            ++index;
        if (index >= entries_.size())
            return Finish(std::move(entries_));
        const QString id = "{" + FormatGuid(*entries_[index].Container) + "}";
        ComPtr<AsyncOperation> operation;
        const Hresult started = classes_.Devices->CreateFromIdAsyncWithKindAndAdditionalProperties(
            HString(id).Get(), Names({ConnectedKey}).Get(), DeviceInformationKind::DeviceContainer,
            operation.Put());
        Then<ComPtr<DeviceInformation>>(
            started, operation,
            [this, index](const ComPtr<DeviceInformation>& container) {
                if (container) {
                    String name = nullptr;
                    if (Succeeded(container->get_Name(&name)))
                        entries_[index].ContainerName = Take(name);
                    entries_[index].ContainerConnected =
                        BooleanOf(PropertiesOf(*container).Get(), ConnectedKey);
                }
                LookUp(index + 1);
            },
            [this, index](Hresult code) {
                entries_[index].ContainerFailure = Describe("DeviceInformation.CreateFromIdAsync", code);
                LookUp(index + 1);
            });
    }

    const BluetoothClasses& classes_;
    std::function<void(const QString&)> logged_;
    std::vector<DeviceBatteryEntry> entries_;
};

class Devices final : public BluetoothDevices {
public:
    explicit Devices(BluetoothClasses classes) : classes_(std::move(classes)) {}

    std::unique_ptr<BluetoothDeviceWatcher> CreateWatcher(BluetoothTransport transport) override
    {
        const bool classic = transport == BluetoothTransport::Classic;
        if (!classes_.Devices || (classic ? !classes_.ClassicSelectors : !classes_.LowEnergySelectors))
            Throw("Bluetooth device classes", classes_.Missing);
        String selector = nullptr;
        const Hresult selected =
            classic ? classes_.ClassicSelectors->GetDeviceSelectorFromPairingState(1, &selector)
                    : classes_.LowEnergySelectors->GetDeviceSelectorFromPairingState(1, &selector);
        const HString query = HString::Adopt(selector);
        if (!Succeeded(selected))
            Throw("GetDeviceSelectorFromPairingState", selected);
        ComPtr<DeviceWatcher> watcher;
        const auto properties = Names({IsConnectedKey, AddressKey, ContainerKey});
        const Hresult created = classes_.Devices->CreateWatcherWithKindAqsFilterAndAdditionalProperties(
            query.Get(), properties.Get(), DeviceInformationKind::AssociationEndpoint, watcher.Put());
        if (!Succeeded(created) || !watcher)
            Throw("DeviceInformation.CreateWatcher", Succeeded(created) ? Results::Pointer : created);
        return std::make_unique<Watcher>(std::move(watcher));
    }

    void ReadClassOfDevice(QObject& owner, const QString& id, Done<std::uint32_t> done, Failed failed) override
    {
        auto* read = new Read<std::uint32_t>(owner, std::move(done), std::move(failed));
        if (!classes_.Classic)
            return read->Fail("BluetoothDevice", classes_.Missing);
        ComPtr<AsyncOperation> operation;
        const Hresult started = classes_.Classic->FromIdAsync(HString(id).Get(), operation.Put());
        read->Then<ComPtr<BluetoothDevice>>(started, operation, "BluetoothDevice.FromIdAsync",
                                            [read](const ComPtr<BluetoothDevice>& device) {
                                                if (!device)
                                                    return read->Finish(std::nullopt);
                                                read->CloseLater(ComPtr<Inspectable>::Share(device.Get()));
                                                ComPtr<BluetoothClassOfDevice> kind;
                                                std::uint32_t raw = 0;
                                                if (!Succeeded(device->get_ClassOfDevice(kind.Put())) ||
                                                    !kind || !Succeeded(kind->get_RawValue(&raw)))
                                                    return read->Finish(std::nullopt);
                                                read->Finish(raw);
                                            });
    }

    void ReadGattBatteryLevel(QObject& owner, const QString& id, Done<std::uint8_t> done,
                              Failed failed) override
    {
        (new GattBatteryRead(owner, classes_, std::move(done), std::move(failed)))->Begin(id);
    }

    void ReadContainerBatteryLevel(QObject& owner, const Guid& containerId, Done<std::int64_t> done,
                                   Failed failed) override
    {
        auto* read = new Read<std::int64_t>(owner, std::move(done), std::move(failed));
        if (!classes_.Devices)
            return read->Fail("DeviceInformation", classes_.Missing);
        ComPtr<AsyncOperation> operation;
        const auto properties = Names({BatteryLevelKey});
        const Hresult started = classes_.Devices->FindAllAsyncWithKindAqsFilterAndAdditionalProperties(
            HString(ContainerSelector(containerId)).Get(), properties.Get(), DeviceInformationKind::Device,
            operation.Put());
        read->Then<ComPtr<DeviceInformationCollection>>(
            started, operation, "DeviceInformation.FindAllAsync",
            [read](const ComPtr<DeviceInformationCollection>& devices) {
                for (const auto& item : Items(devices.Get())) {
                    const auto device = item.As<DeviceInformation>();
                    const auto value = device ? Lookup(PropertiesOf(*device).Get(), BatteryLevelKey) : nullptr;
                    if (const auto level = value ? WholeNumberOf(*value) : std::nullopt)
                        return read->Finish(level);
                }
                read->Finish(std::nullopt);
            });
    }

    void ReadDeviceBatteries(QObject& owner, Done<std::vector<DeviceBatteryEntry>> done, Failed failed,
                             std::function<void(const QString&)> logged) override
    {
        auto* read =
            new DeviceBatteryRead(owner, classes_, std::move(done), std::move(failed), std::move(logged));
        read->Begin();
    }

private:
    const BluetoothClasses classes_;
};

template <class Integer>
std::optional<std::int64_t> InRange(Integer value)
{
    using Limits = std::numeric_limits<std::int32_t>;
    if (std::cmp_less(value, Limits::min()) || std::cmp_greater(value, Limits::max()))
        return std::nullopt;
    return std::int64_t(value);
}

template <class Integer>
std::optional<std::int64_t> Get(PropertyValue& value, Hresult (PropertyValue::*getter)(Integer*))
{
    Integer number{};
    if (!Succeeded((value.*getter)(&number)))
        return std::nullopt;
    return InRange(number);
}

std::optional<std::int64_t> FromFraction(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const double rounded = RoundEven(number);
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int64_t(rounded);
}

} // namespace

std::unique_ptr<BluetoothDevices> CreateDevices(BluetoothClasses classes)
{
    return std::make_unique<Devices>(std::move(classes));
}

std::optional<std::int64_t> WholeNumberOf(PropertyValue& value)
{
    switch (TypeOf(value)) {
    case PropertyType::UInt8: return Get(value, &PropertyValue::GetUInt8);
    case PropertyType::Int16: return Get(value, &PropertyValue::GetInt16);
    case PropertyType::UInt16: return Get(value, &PropertyValue::GetUInt16);
    case PropertyType::Int32: return Get(value, &PropertyValue::GetInt32);
    case PropertyType::UInt32: return Get(value, &PropertyValue::GetUInt32);
    case PropertyType::Int64: return Get(value, &PropertyValue::GetInt64);
    case PropertyType::UInt64: return Get(value, &PropertyValue::GetUInt64);
    case PropertyType::Single: {
        float number = 0;
        return Succeeded(value.GetSingle(&number)) ? FromFraction(number) : std::nullopt;
    }
    case PropertyType::Double: {
        double number = 0;
        return Succeeded(value.GetDouble(&number)) ? FromFraction(number) : std::nullopt;
    }
    case PropertyType::Char16: {
        char16_t character = 0;
        return Succeeded(value.GetChar16(&character)) ? std::optional<std::int64_t>(character) : std::nullopt;
    }
    case PropertyType::Boolean: {
        std::uint8_t flag = 0;
        return Succeeded(value.GetBoolean(&flag)) ? std::optional<std::int64_t>(flag ? 1 : 0) : std::nullopt;
    }
    case PropertyType::String: {
        String text = nullptr;
        if (!Succeeded(value.GetString(&text)))
            return std::nullopt;
        bool whole = false;
        const int number = Take(text).trimmed().toInt(&whole);
        return whole ? std::optional<std::int64_t>(number) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

QString ContainerSelector(const Guid& containerId)
{
    return QStringLiteral("System.Devices.ContainerId:=\"{%1}\"").arg(FormatGuid(containerId));
}

} // namespace VorleQuib::WinRT::Bluetooth
