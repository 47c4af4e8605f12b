/*
 * Tests the Bluetooth device layer against doubles of the system classes: watching endpoints,
 * reading the class of device, and reading battery levels over GATT, from a container and from a
 * device listing. A test fills the doubles in Classes, gives their interfaces to CreateDevices and
 * calls the result. The doubles note the arguments they get and complete their operations on other
 * threads, while the answers reach an Answer or a signal handler once WaitUntil lets events run.
 * Several tests end by dropping the devices object, running pending events and checking that the
 * doubles are back to one reference, so a leaked reference shows up.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothDoubles.h"
#include "VorleQuib.Platform/Bluetooth/Windows/WinRTBluetoothDevices.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::WinRT;
using namespace VorleQuib::WinRT::Bluetooth;
using namespace VorleQuib::WinRT::Bluetooth::Doubles;

namespace {

// Walks the iterable by the WinRT protocol: First gives an iterator that already stands on the
// first element, and MoveNext tells whether another follows. An empty iterable therefore skips the
// loop and gives an empty list. Adopting each string hands its handle to an owner that frees it.
QStringList Drain(StringIterable* names)
{
    QStringList result;
    ComPtr<StringIterator> iterator;
    names->First(iterator.Put());
    std::uint8_t has = 0;
    iterator->get_HasCurrent(&has);
    while (has) {
        String current = nullptr;
        iterator->get_Current(&current);
        result << HString::Adopt(current).ToQString();
        iterator->MoveNext(&has);
    }
    return result;
}

// The entry point for enumeration: it answers searches and watcher requests from fields a test
// fills in, and notes the filter, property names and kind it was asked with.
class FakeDeviceStatics final : public Object<DeviceInformationStatics> {
public:
    Hresult GetAqsFilterFromDeviceClass(std::int32_t, String*) override { return Results::Fail; }
    // Finds a container by its id. An unknown id, or a kind other than DeviceContainer, fails at
    // once and starts no operation, so the caller has to handle a failing call as well as a
    // failing completion.
    Hresult CreateFromIdAsyncWithKindAndAdditionalProperties(String id, StringIterable*,
                                                             DeviceInformationKind kind,
                                                             AsyncOperation** operation) override
    {
        const auto found = Containers.find(HString::View(id).toString());
        if (found == Containers.end() || kind != DeviceInformationKind::DeviceContainer)
            return Results::Fail;
        *operation = CompletedElsewhere<Inspectable*>(found->Get());
        return Results::Ok;
    }
    Hresult FindAllAsyncWithKindAqsFilterAndAdditionalProperties(String filter, StringIterable* names,
                                                                 DeviceInformationKind kind,
                                                                 AsyncOperation** operation) override
    {
        // The filter is noted before it can be refused, so Filters holds rejected attempts too,
        // while Filter, Names and Kind describe the last request that was accepted.
        Filters << HString::View(filter).toString();
        if (RejectBatteryFilter && Filters.back().contains(":<>[]"))
            return Hresult(0x80070057);
        Filter = HString::View(filter).toString();
        // The names are copied out during the call, so the caller's iterable need not live on
        // until the test looks at them.
        Names = Drain(names);
        Kind = kind;
        *operation = CompletedElsewhere<Inspectable*>(Found.Get());
        return Results::Ok;
    }
    Hresult CreateWatcherWithKindAqsFilterAndAdditionalProperties(String filter, StringIterable* names,
                                                                  DeviceInformationKind kind,
                                                                  DeviceWatcher** watcher) override
    {
        Filter = HString::View(filter).toString();
        Names = Drain(names);
        Kind = kind;
        *watcher = ComPtr<DeviceWatcher>::Share(Watcher.Get()).Detach();
        return Results::Ok;
    }

    // Shared with the code under test when it creates a watcher, so a test raises events and
    // counts handlers on the same object.
    ComPtr<FakeWatcher> Watcher = ComPtr<FakeWatcher>::Adopt(new FakeWatcher);
    ComPtr<FakeVector> Found = ComPtr<FakeVector>::Adopt(new FakeVector);
    /// Containers by their id in braces.
    QHash<QString, ComPtr<Inspectable>> Containers;
    // When set, a search whose filter contains the ":<>[]" operator is refused, which forces the
    // caller to try a different filter.
    bool RejectBatteryFilter = false;
    QStringList Filters;
    QString Filter;
    QStringList Names;
    DeviceInformationKind Kind{};
};

class FakeClassOfDevice final : public Object<BluetoothClassOfDevice> {
public:
    Hresult get_RawValue(std::uint32_t* value) override { return *value = 0x240404, Results::Ok; }
};

// A classic device that can be opened and closed. Its name properties succeed with null strings,
// and Closed counts the Close calls; it is atomic because a call may come from a thread other than
// the test's.
class FakeClassicDevice final : public Object<BluetoothDevice, Closable> {
public:
    Hresult get_DeviceId(String* id) override { return *id = nullptr, Results::Ok; }
    Hresult get_HostName(Inspectable** name) override { return *name = nullptr, Results::Ok; }
    Hresult get_Name(String* name) override { return *name = nullptr, Results::Ok; }
    Hresult get_ClassOfDevice(BluetoothClassOfDevice** value) override
    {
        *value = new FakeClassOfDevice;
        return Results::Ok;
    }
    Hresult Close() override { return ++Closed, Results::Ok; }
    std::atomic<int> Closed = 0;
};

class FakeClassicStatics final : public Object<BluetoothDeviceStatics, BluetoothDeviceStatics2> {
public:
    // One id is known. For another the operation still completes successfully but with a null
    // device, which is a different case from a failing call.
    Hresult FromIdAsync(String id, AsyncOperation** operation) override
    {
        const bool known = HString::View(id) == u"BTHENUM#1";
        *operation =
            CompletedElsewhere<Inspectable*>(known ? static_cast<BluetoothDevice*>(Device.Get()) : nullptr);
        return Results::Ok;
    }
    // The selector text depends on the pairing flag, so the filter a watcher was created with
    // reveals whether paired devices were asked for.
    Hresult GetDeviceSelectorFromPairingState(std::uint8_t paired, String* selector) override
    {
        *selector = HString(paired ? QStringLiteral("classic paired") : QStringLiteral("classic")).Detach();
        return Results::Ok;
    }
    ComPtr<FakeClassicDevice> Device = ComPtr<FakeClassicDevice>::Adopt(new FakeClassicDevice);
};

// The GATT side: a device with services, each with characteristics, each with a value.

class FakeBuffer final : public Object<Buffer> {
public:
    explicit FakeBuffer(QByteArray bytes) : Bytes(std::move(bytes)) {}
    Hresult get_Capacity(std::uint32_t* capacity) override { return *capacity = Bytes.size(), Results::Ok; }
    Hresult get_Length(std::uint32_t* length) override { return *length = Bytes.size(), Results::Ok; }
    QByteArray Bytes;
};

// Reads from a copy of a buffer's bytes. Settings such as byte order and encoding fail, so a
// reader that depended on them would be noticed.
class FakeReader final : public Object<DataReader, Closable> {
public:
    explicit FakeReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
    Hresult get_UnconsumedBufferLength(std::uint32_t* length) override
    {
        return *length = bytes_.size(), Results::Ok;
    }
    Hresult get_UnicodeEncoding(std::int32_t*) override { return Results::Fail; }
    Hresult put_UnicodeEncoding(std::int32_t) override { return Results::Fail; }
    Hresult get_ByteOrder(std::int32_t*) override { return Results::Fail; }
    Hresult put_ByteOrder(std::int32_t) override { return Results::Fail; }
    Hresult get_InputStreamOptions(std::uint32_t*) override { return Results::Fail; }
    Hresult put_InputStreamOptions(std::uint32_t) override { return Results::Fail; }
    // Gives the first byte and leaves the bytes as they are, which suits values one byte long.
    // With no bytes it fails and leaves the out value unwritten.
    Hresult ReadByte(std::uint8_t* value) override
    {
        if (bytes_.isEmpty())
            return Results::Fail;
        *value = std::uint8_t(bytes_.front());
        return Results::Ok;
    }
    Hresult Close() override { return Results::Ok; }

private:
    QByteArray bytes_;
};

class FakeReaders final : public Object<DataReaderStatics> {
public:
    // The cast relies on the buffer being a FakeBuffer, which holds for those that FakeReadResult
    // hands out.
    Hresult FromBuffer(Buffer* buffer, DataReader** reader) override
    {
        *reader = new FakeReader(static_cast<FakeBuffer*>(buffer)->Bytes);
        return Results::Ok;
    }
};

// The outcome of one read: a status and the bytes. The bytes are present even when the status is
// not Success, so a caller that skips the status check would take them for a real value.
class FakeReadResult final : public Object<GattReadResult> {
public:
    FakeReadResult(GattCommunicationStatus status, QByteArray bytes)
        : status_(status), buffer_(ComPtr<FakeBuffer>::Adopt(new FakeBuffer(std::move(bytes))))
    {
    }
    Hresult get_Status(GattCommunicationStatus* status) override { return *status = status_, Results::Ok; }
    Hresult get_Value(Buffer** value) override
    {
        *value = ComPtr<Buffer>::Share(buffer_.Get()).Detach();
        return Results::Ok;
    }

private:
    GattCommunicationStatus status_;
    ComPtr<FakeBuffer> buffer_;
};

// A characteristic that answers one kind of call, the read with an explicit cache mode. The plain
// ReadValueAsync fails, so reading without choosing a mode cannot pass unnoticed.
class FakeCharacteristic final : public Object<GattCharacteristic> {
public:
    explicit FakeCharacteristic(ComPtr<FakeReadResult> result) : result_(std::move(result)) {}
    Hresult GetDescriptors(const Guid&, Inspectable**) override { return Results::Fail; }
    Hresult get_CharacteristicProperties(std::uint32_t*) override { return Results::Fail; }
    Hresult get_ProtectionLevel(std::int32_t*) override { return Results::Fail; }
    Hresult put_ProtectionLevel(std::int32_t) override { return Results::Fail; }
    Hresult get_UserDescription(String*) override { return Results::Fail; }
    Hresult get_Uuid(Guid*) override { return Results::Fail; }
    Hresult get_AttributeHandle(std::uint16_t*) override { return Results::Fail; }
    Hresult get_PresentationFormats(Inspectable**) override { return Results::Fail; }
    Hresult ReadValueAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult ReadValueWithCacheModeAsync(CacheMode mode, AsyncOperation** operation) override
    {
        Mode = mode;
        *operation = CompletedElsewhere<Inspectable*>(result_.Get());
        return Results::Ok;
    }
    // The mode of the last read. It starts as Cached, so finding Uncached proves that a read took
    // place and asked for it.
    CacheMode Mode = CacheMode::Cached;

private:
    ComPtr<FakeReadResult> result_;
};

// The answer to a search for services: a status next to a list that exists whatever the status is,
// empty if no services were given.
class FakeServicesResult final : public Object<GattDeviceServicesResult> {
public:
    FakeServicesResult(GattCommunicationStatus status, std::vector<ComPtr<Inspectable>> services)
        : status_(status)
    {
        list_ = ComPtr<FakeVector>::Adopt(new FakeVector);
        list_->Items = std::move(services);
    }
    Hresult get_Status(GattCommunicationStatus* status) override { return *status = status_, Results::Ok; }
    Hresult get_ProtocolError(Inspectable** error) override { return *error = nullptr, Results::Ok; }
    Hresult get_Services(ObjectVector** list) override
    {
        *list = ComPtr<ObjectVector>::Share(list_.Get()).Detach();
        return Results::Ok;
    }

private:
    GattCommunicationStatus status_;
    ComPtr<FakeVector> list_;
};

class FakeCharacteristicsResult final : public Object<GattCharacteristicsResult> {
public:
    FakeCharacteristicsResult(GattCommunicationStatus status, std::vector<ComPtr<Inspectable>> items)
        : status_(status)
    {
        list_ = ComPtr<FakeVector>::Adopt(new FakeVector);
        list_->Items = std::move(items);
    }
    Hresult get_Status(GattCommunicationStatus* status) override { return *status = status_, Results::Ok; }
    Hresult get_ProtocolError(Inspectable** error) override { return *error = nullptr, Results::Ok; }
    Hresult get_Characteristics(ObjectVector** list) override
    {
        *list = ComPtr<ObjectVector>::Share(list_.Get()).Detach();
        return Results::Ok;
    }

private:
    GattCommunicationStatus status_;
    ComPtr<FakeVector> list_;
};

// A service that answers the search for characteristics by UUID with a cache mode and fails the
// other ways of asking. It notes the UUID and counts how often it is closed.
class FakeService final : public Object<GattDeviceService, Closable> {
public:
    explicit FakeService(ComPtr<FakeCharacteristicsResult> result) : result_(std::move(result)) {}
    Hresult get_DeviceAccessInformation(Inspectable**) override { return Results::Fail; }
    Hresult get_Session(Inspectable**) override { return Results::Fail; }
    Hresult get_SharingMode(std::int32_t*) override { return Results::Fail; }
    Hresult RequestAccessAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult OpenAsync(std::int32_t, AsyncOperation**) override { return Results::Fail; }
    Hresult GetCharacteristicsAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult GetCharacteristicsWithCacheModeAsync(CacheMode, AsyncOperation**) override { return Results::Fail; }
    Hresult GetCharacteristicsForUuidAsync(const Guid&, AsyncOperation**) override { return Results::Fail; }
    Hresult GetCharacteristicsForUuidWithCacheModeAsync(const Guid& uuid, CacheMode,
                                                        AsyncOperation** operation) override
    {
        Asked = uuid;
        *operation = CompletedElsewhere<Inspectable*>(result_.Get());
        return Results::Ok;
    }
    Hresult Close() override { return ++Closed, Results::Ok; }
    Guid Asked;
    std::atomic<int> Closed = 0;

private:
    ComPtr<FakeCharacteristicsResult> result_;
};

// A low energy device that answers the search for services by UUID with a cache mode. Services is
// read at the time of the call, so a test can replace it between two reads to change the next
// answer. It has to be set before the first search, since it starts out null.
class FakeLowEnergyDevice final : public Object<BluetoothLEDevice, BluetoothLEDeviceServices, Closable> {
public:
    Hresult get_DeviceAccessInformation(Inspectable**) override { return Results::Fail; }
    Hresult RequestAccessAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult GetGattServicesAsync(AsyncOperation**) override { return Results::Fail; }
    Hresult GetGattServicesWithCacheModeAsync(CacheMode, AsyncOperation**) override { return Results::Fail; }
    Hresult GetGattServicesForUuidAsync(const Guid&, AsyncOperation**) override { return Results::Fail; }
    Hresult GetGattServicesForUuidWithCacheModeAsync(const Guid& uuid, CacheMode,
                                                     AsyncOperation** operation) override
    {
        Asked = uuid;
        *operation = CompletedElsewhere<Inspectable*>(Services.Get());
        return Results::Ok;
    }
    Hresult Close() override { return ++Closed, Results::Ok; }

    ComPtr<FakeServicesResult> Services;
    Guid Asked;
    std::atomic<int> Closed = 0;
};

class FakeLowEnergyStatics final : public Object<BluetoothLEDeviceStatics, BluetoothLEDeviceStatics2> {
public:
    Hresult FromIdAsync(String, AsyncOperation** operation) override
    {
        // Refusing fails the call itself, before there is an operation to wait for.
        if (Refuse)
            return Hresult(0x80070490);
        *operation = CompletedElsewhere<Inspectable*>(static_cast<BluetoothLEDevice*>(Device.Get()));
        return Results::Ok;
    }
    Hresult GetDeviceSelectorFromPairingState(std::uint8_t, String* selector) override
    {
        *selector = HString(QStringLiteral("le paired")).Detach();
        return Results::Ok;
    }
    ComPtr<FakeLowEnergyDevice> Device = ComPtr<FakeLowEnergyDevice>::Adopt(new FakeLowEnergyDevice);
    bool Refuse = false;
};

// Owns one double for each system class, ready for use. The test keeps this object, and with it
// direct access to the doubles, after giving their interfaces away.
struct Classes {
    ComPtr<FakeDeviceStatics> Devices = ComPtr<FakeDeviceStatics>::Adopt(new FakeDeviceStatics);
    ComPtr<FakeClassicStatics> Classic = ComPtr<FakeClassicStatics>::Adopt(new FakeClassicStatics);
    ComPtr<FakeLowEnergyStatics> LowEnergy = ComPtr<FakeLowEnergyStatics>::Adopt(new FakeLowEnergyStatics);
    ComPtr<FakeReaders> Readers = ComPtr<FakeReaders>::Adopt(new FakeReaders);

    // Shares the doubles and does not move them out, so each interface in the bundle adds a
    // reference. Classic and LowEnergy each fill two fields, because one object implements both
    // the opening and the selector interface.
    BluetoothClasses Give() const
    {
        BluetoothClasses classes;
        classes.Devices = ComPtr<DeviceInformationStatics>::Share(Devices.Get());
        classes.Classic = ComPtr<BluetoothDeviceStatics>::Share(Classic.Get());
        classes.ClassicSelectors = ComPtr<BluetoothDeviceStatics2>::Share(Classic.Get());
        classes.LowEnergy = ComPtr<BluetoothLEDeviceStatics>::Share(LowEnergy.Get());
        classes.LowEnergySelectors = ComPtr<BluetoothLEDeviceStatics2>::Share(LowEnergy.Get());
        classes.Readers = ComPtr<DataReaderStatics>::Share(Readers.Get());
        return classes;
    }
};

// Builds what a search or the Added event delivers. The cast makes the pointer refer to the full
// device information and not to the update interface that the same object also has.
ComPtr<Inspectable> Device(const QString& id, const QString& name, QHash<QString, ComPtr<Inspectable>> values)
{
    return ComPtr<Inspectable>::Adopt(
        static_cast<DeviceInformation*>(new FakeDeviceInformation(id, name, MapOf(std::move(values)))));
}

/// What the Updated and Removed events carry: the update's own interface.
ComPtr<Inspectable> Update(const QString& id, QHash<QString, ComPtr<Inspectable>> values)
{
    return ComPtr<Inspectable>::Adopt(
        static_cast<DeviceInformationUpdate*>(new FakeDeviceInformation(id, "", MapOf(std::move(values)))));
}

// Collects the outcome of one asynchronous read. The callbacks keep a pointer to this object, so
// it has to stay in place until they have run or can no longer run.
template <class T>
struct Answer {
    // The outer optional says whether a result came, the inner one whether it holds a value. A
    // read that succeeds and finds nothing leaves the outer one set around an empty inner one,
    // unlike a read that is still pending.
    std::optional<std::optional<T>> Value;
    QString Failure;
    BluetoothDevices::Done<T> Done()
    {
        return [this](std::optional<T> value) { Value = value; };
    }
    BluetoothDevices::Failed Failed()
    {
        return [this](const QString& message) { Failure = message; };
    }
    // A failure counts as arrived through its message, so one with an empty message would look as
    // if it were still pending.
    bool Arrived() const { return Value || !Failure.isEmpty(); }
};

} // namespace

// Follows a watcher from creation to disposal: what it asks the system for, how raised events
// become signals, and what remains after a stop.
TEST(WinRTBluetoothDevices, WatchesPairedEndpointsWithTheirPropertiesFromOtherThreads)
{
    Classes classes;
    auto devices = CreateDevices(classes.Give());
    auto watcher = devices->CreateWatcher(BluetoothTransport::Classic);
    EXPECT_EQ(classes.Devices->Filter, "classic paired");
    EXPECT_EQ(classes.Devices->Kind, DeviceInformationKind::AssociationEndpoint);
    EXPECT_EQ(classes.Devices->Names,
              (QStringList{"System.Devices.Aep.IsConnected", "System.Devices.Aep.DeviceAddress",
                           "System.Devices.Aep.ContainerId"}));

    // Reports are collected by kind, and the checks on their contents wait until the last event
    // raised has come through.
    std::vector<BluetoothDeviceReport> added, updated;
    QStringList removed;
    bool completed = false;
    QObject::connect(watcher.get(), &BluetoothDeviceWatcher::Added, [&](const auto& r) { added.push_back(r); });
    QObject::connect(watcher.get(), &BluetoothDeviceWatcher::Updated,
                     [&](const auto& r) { updated.push_back(r); });
    QObject::connect(watcher.get(), &BluetoothDeviceWatcher::Removed,
                     [&](const QString& id) { removed << id; });
    QObject::connect(watcher.get(), &BluetoothDeviceWatcher::EnumerationCompleted, [&] { completed = true; });
    watcher->Start();
    EXPECT_EQ(watcher->Status(), BluetoothWatcherStatus::Started);
    // One handler each for Added, Updated, Removed and EnumerationCompleted.
    EXPECT_EQ(classes.Devices->Watcher->HandlerCount(), 4u);

    const Guid container("{0c6c7d2e-1b57-4f0a-9d5e-7a1f33c1b001}");
    auto& system = *classes.Devices->Watcher;
    auto headset =
        Device("BTHENUM#1", "WH-1000XM5",
               {{"System.Devices.Aep.IsConnected", FakeValue::Of(PropertyType::Boolean, true)},
                {"System.Devices.Aep.DeviceAddress", FakeValue::Of(PropertyType::String, "aa:bb:cc")},
                {"System.Devices.Aep.ContainerId", FakeValue::Of(PropertyType::Guid, container)}});
    // When this returns, the watcher's handler has already run on the other thread, yet its signal
    // is still waiting for this thread's event loop.
    system.RaiseAdded(headset.Get());
    system.RaiseCompleted();
    auto update =
        Update("BTHENUM#1", {{"System.Devices.Aep.IsConnected", FakeValue::Of(PropertyType::Boolean, false)}});
    system.RaiseUpdated(update.Get());
    // A value of the wrong type is no value.
    auto odd =
        Update("BTHENUM#1", {{"System.Devices.Aep.IsConnected", FakeValue::Of(PropertyType::String, "yes")}});
    system.RaiseUpdated(odd.Get());
    // The Removed event reuses the update object, since the id is what this event has to convey.
    system.RaiseRemoved(update.Get());
    // Nothing is delivered before the UI thread turns.
    EXPECT_TRUE(added.empty());
    // Removed was raised last, so waiting for it shows that the earlier events have been delivered
    // too, provided their order is kept.
    ASSERT_TRUE(WaitUntil([&] { return !removed.isEmpty(); }));

    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].Id, "BTHENUM#1");
    EXPECT_EQ(added[0].Name, "WH-1000XM5");
    EXPECT_EQ(added[0].Address, "aa:bb:cc");
    EXPECT_EQ(added[0].IsConnected, true);
    EXPECT_EQ(added[0].ContainerId, container);
    EXPECT_TRUE(completed);
    ASSERT_EQ(updated.size(), 2u);
    EXPECT_EQ(updated[0].IsConnected, false);
    // The second update carried text where a Boolean belongs. The report still arrives, but with
    // no connection state, and does not claim false.
    EXPECT_EQ(updated[1].IsConnected, std::nullopt);
    EXPECT_EQ(removed, QStringList{"BTHENUM#1"});

    // Stopping removes every handler, and what is raised afterwards reaches no one.
    watcher->Stop();
    EXPECT_EQ(system.HandlerCount(), 0u);
    EXPECT_EQ(watcher->Status(), BluetoothWatcherStatus::Stopped);
    system.RaiseCompleted();
    // Everything that could still hold a double has to go before the counts are read: the watcher,
    // the devices object, and whatever is left in the event queue.
    watcher.reset();
    devices.reset();
    RunPendingEvents();
    EXPECT_EQ(classes.Devices->Watcher->References, 1u);
    // AddRef returns the new count, so 2 means the test's own reference was the last one before
    // the call. The Release that follows restores the balance.
    EXPECT_EQ(headset.Get()->AddRef(), 2u);
    headset.Get()->Release();
}

// Reads one device that exists and one that the system completes with null, both at the same time.
TEST(WinRTBluetoothDevices, ReadsTheClassOfDeviceAndClosesTheDevice)
{
    Classes classes;
    auto devices = CreateDevices(classes.Give());
    QObject owner;
    Answer<std::uint32_t> known, unknown;
    devices->ReadClassOfDevice(owner, "BTHENUM#1", known.Done(), known.Failed());
    devices->ReadClassOfDevice(owner, "BTHENUM#2", unknown.Done(), unknown.Failed());
    ASSERT_TRUE(WaitUntil([&] { return known.Arrived() && unknown.Arrived(); }));
    EXPECT_EQ(*known.Value, 0x240404u);
    // The missing device is an answer without a value and not a failure: dereferencing Value
    // requires that Done was called, and the inner optional is empty.
    EXPECT_EQ(*unknown.Value, std::nullopt);
    // One of the two reads got a device, so exactly one Close is expected.
    EXPECT_EQ(classes.Classic->Device->Closed, 1);
    RunPendingEvents();
    EXPECT_EQ(classes.Classic->Device->References, 1u);
}

// Goes down from device to service to characteristic to value, then repeats the read with the
// service search unsuccessful and with the device refusing to open.
TEST(WinRTBluetoothDevices, ReadsTheBatteryLevelCharacteristicFromTheDevice)
{
    Classes classes;
    // Comes first in the list and carries 0x10 with a status other than Success. Code that ignored
    // the status would report 16.
    auto unreadable = ComPtr<FakeCharacteristic>::Adopt(new FakeCharacteristic(
        ComPtr<FakeReadResult>::Adopt(new FakeReadResult(GattCommunicationStatus(1), QByteArray("\x10", 1)))));
    // The characteristic that counts: 0x4d is 77, so the expected level is 77, found after passing
    // over the unreadable one.
    auto readable = ComPtr<FakeCharacteristic>::Adopt(new FakeCharacteristic(ComPtr<FakeReadResult>::Adopt(
        new FakeReadResult(GattCommunicationStatus::Success, QByteArray("\x4d", 1)))));
    auto characteristics = ComPtr<FakeCharacteristicsResult>::Adopt(new FakeCharacteristicsResult(
        GattCommunicationStatus::Success,
        {ComPtr<Inspectable>::Share(unreadable.Get()), ComPtr<Inspectable>::Share(readable.Get())}));
    auto service = ComPtr<FakeService>::Adopt(new FakeService(characteristics));
    classes.LowEnergy->Device->Services = ComPtr<FakeServicesResult>::Adopt(
        new FakeServicesResult(GattCommunicationStatus::Success,
                               {ComPtr<Inspectable>::Share(static_cast<GattDeviceService*>(service.Get()))}));

    auto devices = CreateDevices(classes.Give());
    QObject owner;
    Answer<std::uint8_t> level;
    devices->ReadGattBatteryLevel(owner, "BluetoothLE#1", level.Done(), level.Failed());
    ASSERT_TRUE(WaitUntil([&] { return level.Arrived(); }));
    EXPECT_EQ(*level.Value, 0x4d);
    // The device is asked for the service and the service for the characteristic, so the two UUIDs
    // are recorded on different doubles.
    EXPECT_EQ(classes.LowEnergy->Device->Asked, Guid("{0000180f-0000-1000-8000-00805f9b34fb}"));
    EXPECT_EQ(service->Asked, Guid("{00002a19-0000-1000-8000-00805f9b34fb}"));
    // The read has to go to the device itself, because a cached level could be out of date.
    EXPECT_EQ(readable->Mode, CacheMode::Uncached);
    // Both the device and the service it gave out have to be closed, once each, after a successful
    // read.
    EXPECT_EQ(classes.LowEnergy->Device->Closed, 1);
    EXPECT_EQ(service->Closed, 1);

    // Without the Battery Service there is no level; a device that cannot be opened is a failure.
    classes.LowEnergy->Device->Services =
        ComPtr<FakeServicesResult>::Adopt(new FakeServicesResult(GattCommunicationStatus(1), {}));
    Answer<std::uint8_t> none;
    devices->ReadGattBatteryLevel(owner, "BluetoothLE#1", none.Done(), none.Failed());
    ASSERT_TRUE(WaitUntil([&] { return none.Arrived(); }));
    EXPECT_EQ(*none.Value, std::nullopt);
    // From here on, opening the device fails as a call. The error must come through Failed, with
    // the name of the call and its result code in the message.
    classes.LowEnergy->Refuse = true;
    Answer<std::uint8_t> refused;
    devices->ReadGattBatteryLevel(owner, "BluetoothLE#1", refused.Done(), refused.Failed());
    ASSERT_TRUE(WaitUntil([&] { return refused.Arrived(); }));
    EXPECT_EQ(refused.Failure, "BluetoothLEDevice.FromIdAsync failed: 0x80070490");

    devices.reset();
    RunPendingEvents();
    // The first services result held a second reference to the service. It was dropped when
    // Services was replaced, so one remains if the reads released theirs.
    EXPECT_EQ(service->References, 1u);
    EXPECT_EQ(classes.LowEnergy->Device->References, 1u);
}

// Covers the search for a container's battery, an owner destroyed during a read, and the
// conversion of boxed values to whole numbers.
TEST(WinRTBluetoothDevices, FindsTheContainersBatteryAndPassesOverValuesThatAreNoNumber)
{
    Classes classes;
    const QString battery = "{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2";
    // The first device lacks the property, the second holds text that is no number, and the third
    // holds 64. The search must carry on past the first two and not stop at the first device it
    // finds.
    classes.Devices->Found->Items = {
        Device("a", "", {}),
        Device("b", "", {{battery, FakeValue::Of(PropertyType::String, "lots")}}),
        Device("c", "", {{battery, FakeValue::Of(PropertyType::UInt8, QVariant::fromValue(std::uint8_t(64)))}}),
    };
    auto devices = CreateDevices(classes.Give());
    QObject owner;
    Answer<std::int64_t> level;
    const Guid container("{0c6c7d2e-1b57-4f0a-9d5e-7a1f33c1b001}");
    devices->ReadContainerBatteryLevel(owner, container, level.Done(), level.Failed());
    ASSERT_TRUE(WaitUntil([&] { return level.Arrived(); }));
    // The value was boxed as a UInt8 and arrives as a 64-bit number.
    EXPECT_EQ(*level.Value, 64);
    EXPECT_EQ(classes.Devices->Filter,
              "System.Devices.ContainerId:=\"{0c6c7d2e-1b57-4f0a-9d5e-7a1f33c1b001}\"");
    EXPECT_EQ(classes.Devices->Names, QStringList{battery});
    EXPECT_EQ(classes.Devices->Kind, DeviceInformationKind::Device);

    // An owner that is gone hears nothing.
    bool heard = false;
    {
        // This owner is destroyed at the end of the block, before the event loop has run, so an
        // answer that is on its way finds it gone.
        QObject gone;
        devices->ReadContainerBatteryLevel(gone, container, [&](auto) { heard = true; }, {});
    }
    Answer<std::int64_t> after;
    // A second read with a living owner gives the first one time to come through: by the time this
    // answer arrives, an answer to the lost owner should have been seen as well.
    devices->ReadContainerBatteryLevel(owner, container, after.Done(), after.Failed());
    ASSERT_TRUE(WaitUntil([&] { return after.Arrived(); }));
    EXPECT_FALSE(heard);

    // Boxed values and the number expected of them. 2.5 gives 2, true gives 1, and " 42 " gives 42
    // despite the spaces. The UInt32 of 4000000000, which is above the signed 32-bit maximum of
    // 2147483647, gives no number, and neither does a GUID.
    const struct {
        PropertyType type;
        QVariant value;
        std::optional<std::int64_t> number;
    } values[] = {
        {PropertyType::Int32, -5, -5},
        {PropertyType::UInt32, QVariant::fromValue(std::uint32_t(4000000000u)), std::nullopt},
        {PropertyType::Double, 2.5, 2},
        {PropertyType::Boolean, true, 1},
        {PropertyType::String, " 42 ", 42},
        {PropertyType::Guid, container, std::nullopt},
    };
    // The type is printed when a row fails, because the loop would otherwise not tell which row it
    // was.
    for (const auto& [type, value, number] : values) {
        const auto box = FakeValue::Of(type, value);
        EXPECT_EQ(WholeNumberOf(*box.As<PropertyValue>()), number) << int(type);
    }
}

// Shows the two ways an error is reported: creating or starting a watcher throws, while a read
// calls Failed later.
TEST(WinRTBluetoothDevices, SaysWhyWhenTheSystemHasNoBluetoothClasses)
{
    BluetoothClasses none;
    // A bundle without interfaces, carrying the reason why there are none. CreateDevices accepts
    // it, and the reason comes out when something is asked of the result.
    none.Missing = Results::ClassNotRegistered;
    auto devices = CreateDevices(none);
    try {
        devices->CreateWatcher(BluetoothTransport::LowEnergy);
        // Reached if nothing was thrown, which the catch block alone would let pass.
        ADD_FAILURE() << "a watcher without classes";
    } catch (const BluetoothError& error) {
        EXPECT_STREQ(error.what(), "Bluetooth device classes failed: 0x80040154");
    }
    QObject owner;
    Answer<std::uint32_t> kind;
    devices->ReadClassOfDevice(owner, "x", kind.Done(), kind.Failed());
    // The failure is known at once but must not be reported from inside the call, so that a caller
    // sees the same order of events as for a read that takes time.
    EXPECT_FALSE(kind.Arrived());
    ASSERT_TRUE(WaitUntil([&] { return kind.Arrived(); }));
    EXPECT_EQ(kind.Failure, "BluetoothDevice failed: 0x80040154");

    // A watcher that the system refuses to start says so and keeps no handler.
    Classes classes;
    classes.Devices->Watcher->StartResult = Hresult(0x8007001F);
    // The devices object is a temporary that is gone after this statement, so the watcher has to
    // work without it.
    auto watcher = CreateDevices(classes.Give())->CreateWatcher(BluetoothTransport::Classic);
    EXPECT_THROW(watcher->Start(), BluetoothError);
    // The handlers are registered on the same watcher that refuses to start, so a failed start
    // must take them back or they would remain there.
    EXPECT_EQ(classes.Devices->Watcher->HandlerCount(), 0u);
}

TEST(WinRTBluetoothDevices, TakesTheSystemsClassesOrSaysWhichIsMissing)
{
    // Wine has no Bluetooth classes; Windows has them all.
    const BluetoothClasses classes = BluetoothClasses::FromSystem();
    // Missing has to agree with the interfaces: a success code if the six are there, a failing one
    // if at least one is absent. Both sides are compared as a single truth value, which lets the
    // test hold on either system.
    const bool whole = classes.Devices && classes.Classic && classes.ClassicSelectors && classes.LowEnergy &&
                       classes.LowEnergySelectors && classes.Readers;
    EXPECT_EQ(whole, Succeeded(classes.Missing)) << FormatResult(classes.Missing).toStdString();
    if (!whole) {
        EXPECT_THROW(CreateDevices(classes)->CreateWatcher(BluetoothTransport::Classic), BluetoothError);
    }
}

// Lists three battery entries that differ in their container: one that can be found, one that is
// not given, and one whose lookup fails.
TEST(WinRTBluetoothDevices, ListsDeviceBatteriesWithTheirContainers)
{
    Classes classes;
    const QString battery = "{104EA319-6EE2-4701-BD47-8DDBF425BBE5} 2";
    const QString containerKey = "System.Devices.ContainerId";
    const Guid headset("{0c6c7d2e-1b57-4f0a-9d5e-7a1f33c1b001}");
    // This container is never entered in Containers, so looking it up returns Fail.
    const Guid lost("{0c6c7d2e-1b57-4f0a-9d5e-7a1f33c1b002}");
    // Boxes a level as a UInt8, whereas the pen's level below is an Int32; both types have to be
    // understood.
    const auto level = [](int percent) {
        return FakeValue::Of(PropertyType::UInt8, QVariant::fromValue(std::uint8_t(percent)));
    };
    classes.Devices->Found->Items = {
        Device("hf", "Headset Hands-Free AG",
               {{battery, level(40)}, {containerKey, FakeValue::Of(PropertyType::Guid, headset)}}),
        Device("pen", "Pen", {{battery, FakeValue::Of(PropertyType::Int32, 55)}}),
        Device("kb", "Keyboard",
               {{battery, level(20)}, {containerKey, FakeValue::Of(PropertyType::Guid, lost)}}),
    };
    // The key must match the text the lookup receives, which has the id in braces.
    classes.Devices->Containers.insert(
        "{" + FormatGuid(headset) + "}",
        Device("container", "Aria Headset",
               {{"System.Devices.Connected", FakeValue::Of(PropertyType::Boolean, true)}}));
    // Makes the first search fail, so the entries below come from the second one with a broader
    // filter.
    classes.Devices->RejectBatteryFilter = true;
    auto devices = CreateDevices(classes.Give());
    QObject owner;
    Answer<std::vector<DeviceBatteryEntry>> read;
    QStringList logged;
    devices->ReadDeviceBatteries(owner, read.Done(), read.Failed(),
                                 [&](const QString& line) { logged << line; });
    ASSERT_TRUE(WaitUntil([&] { return read.Arrived(); })) << read.Failure.toStdString();
    // Both optionals have to be set before the double dereference on the next line; an assertion
    // ends the test here if one is not.
    ASSERT_TRUE(read.Value && *read.Value);
    const std::vector<DeviceBatteryEntry>& entries = **read.Value;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "Headset Hands-Free AG");
    EXPECT_EQ(entries[0].Level, 40);
    EXPECT_TRUE(entries[0].LevelIsInteger);
    EXPECT_EQ(entries[0].Container, headset);
    EXPECT_EQ(entries[0].ContainerName, "Aria Headset");
    EXPECT_EQ(entries[0].ContainerConnected, true);
    EXPECT_EQ(entries[1].Level, 55);
    EXPECT_FALSE(entries[1].Container);
    // A failed container lookup is noted on the entry and does not drop it or fail the listing,
    // which is why three entries are expected above.
    EXPECT_TRUE(entries[2].ContainerFailure) << "the keyboard's container cannot be found";
    // The refused filter and its replacement are both recorded, in the order they were tried.
    ASSERT_EQ(classes.Devices->Filters.size(), 2);
    EXPECT_EQ(classes.Devices->Filters[1], "System.Devices.Present:=System.StructuredQueryType.Boolean#True");
    // The retry leaves a single log line. The test checks its beginning and leaves the reason
    // inside the parentheses open.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("power: battery filter rejected (")) << logged[0].toStdString();
}
