#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"
#include "support/BlueZStandIn.h"
#include "support/Support.h"

using namespace VorleQuib;
using Testing::BlueZStandIn;

namespace {

/// Everything a watcher raised, in order.
struct Recorder {
    explicit Recorder(BluetoothDeviceWatcher& watcher)
    {
        // With `context` as receiver the connections end with the recorder. The handlers hold
        // `this`, so a recorder must stay where it was built.
        QObject::connect(&watcher, &BluetoothDeviceWatcher::Added, &context,
                         [this](const BluetoothDeviceReport& report) { Added.push_back(report); });
        QObject::connect(&watcher, &BluetoothDeviceWatcher::Updated, &context,
                         [this](const BluetoothDeviceReport& report) { Updated.push_back(report); });
        QObject::connect(&watcher, &BluetoothDeviceWatcher::Removed, &context,
                         [this](const QString& id) { Removed.push_back(id); });
        QObject::connect(&watcher, &BluetoothDeviceWatcher::EnumerationCompleted, &context, [this] {
            Completed = true;
            // Kept at the moment of completion, so that devices added later cannot pass for part
            // of the first listing.
            AddedBeforeCompletion = int(Added.size());
        });
    }

    QObject context;
    std::vector<BluetoothDeviceReport> Added;
    std::vector<BluetoothDeviceReport> Updated;
    QStringList Removed;
    bool Completed = false;
    // -1 tells a listing that never completed from one that completed with no devices.
    int AddedBeforeCompletion = -1;
};

} // namespace

TEST(BluetoothDevicesLinux, WatchesThePairedDevicesOfEachTransport)
{
    BlueZStandIn bluez;
    // The returned object path is also the identifier that the watcher reports for the device.
    const QString headset = bluez.AddPaired("AA:BB:CC:DD:EE:01", "WH-1000XM5", 0x240404);
    bluez.Connect("AA:BB:CC:DD:EE:01");
    const QString mouse = bluez.AddPairedLowEnergy("AA:BB:CC:DD:EE:02", "MX Anywhere");
    // Known to the system, but not paired: no one's device.
    bluez.Mock("AddDevice", {"hci0", "AA:BB:CC:DD:EE:03", "Stranger"});

    const auto devices = BluetoothDevices::Create();
    const auto classic = devices->CreateWatcher(BluetoothTransport::Classic);
    const auto lowEnergy = devices->CreateWatcher(BluetoothTransport::LowEnergy);
    // The recorders connect before Start(), so no report of the first listing can be missed.
    Recorder classicEvents(*classic);
    Recorder lowEnergyEvents(*lowEnergy);
    classic->Start();
    lowEnergy->Start();
    ASSERT_TRUE(WaitUntil([&] { return classicEvents.Completed && lowEnergyEvents.Completed; }));
    EXPECT_EQ(classic->Status(), BluetoothWatcherStatus::EnumerationCompleted);

    // Of the three devices only the paired headset may be listed: the mouse belongs to the other
    // transport and the stranger is not paired.
    ASSERT_EQ(classicEvents.AddedBeforeCompletion, 1);
    const auto& first = classicEvents.Added[0];
    EXPECT_EQ(first.Id, headset);
    EXPECT_EQ(first.Name, "WH-1000XM5");
    EXPECT_EQ(first.Address, "AA:BB:CC:DD:EE:01");
    EXPECT_EQ(first.IsConnected, true);
    ASSERT_TRUE(first.ContainerId);
    ASSERT_EQ(lowEnergyEvents.AddedBeforeCompletion, 1);
    EXPECT_EQ(lowEnergyEvents.Added[0].Id, mouse);
    // Each device has a container of its own, and battery levels are looked up by it.
    EXPECT_NE(lowEnergyEvents.Added[0].ContainerId, first.ContainerId);

    // Changes of connection come as updates, to the transport's watcher only.
    bluez.Disconnect("AA:BB:CC:DD:EE:01");
    bluez.Connect("AA:BB:CC:DD:EE:02");
    ASSERT_TRUE(WaitUntil([&] { return !classicEvents.Updated.empty() && !lowEnergyEvents.Updated.empty(); }));
    EXPECT_EQ(classicEvents.Updated[0].Id, headset);
    EXPECT_EQ(classicEvents.Updated[0].IsConnected, false);
    EXPECT_EQ(lowEnergyEvents.Updated[0].IsConnected, true);

    // A device paired later is added then; one that goes is removed.
    const QString speaker = bluez.AddPaired("AA:BB:CC:DD:EE:04", "Boombox", 0x240414);
    ASSERT_TRUE(WaitUntil([&] { return classicEvents.Added.size() == 2; }));
    EXPECT_EQ(classicEvents.Added[1].Id, speaker);
    // BlueZ expects an object path here; a plain QString would go out as a D-Bus string and not
    // match the method's signature.
    bluez.Call("/org/bluez/hci0", "org.bluez.Adapter1", "RemoveDevice",
               {QVariant::fromValue(QDBusObjectPath(speaker))});
    ASSERT_TRUE(WaitUntil([&] { return !classicEvents.Removed.empty(); }));
    EXPECT_EQ(classicEvents.Removed, QStringList{speaker});

    // Nothing after the watcher stopped.
    classic->Stop();
    EXPECT_EQ(classic->Status(), BluetoothWatcherStatus::Stopped);
    // The disconnection above is already recorded, so the count is compared with this number and
    // not with 0.
    const auto updates = classicEvents.Updated.size();
    bluez.Connect("AA:BB:CC:DD:EE:01");
    bluez.Disconnect("AA:BB:CC:DD:EE:02");
    // The stopped watcher's silence cannot be waited for. The low energy change is made after the
    // classic one, so by the time its update is in, second after the earlier connection, a classic
    // update would have shown up too.
    ASSERT_TRUE(WaitUntil([&] { return lowEnergyEvents.Updated.size() == 2; }));
    EXPECT_EQ(classicEvents.Updated.size(), updates);
}

TEST(BluetoothDevicesLinux, ReadsClassAndBatteryLevelsOrSaysThereAreNone)
{
    BlueZStandIn bluez;
    const QString headset = bluez.AddPaired("AA:BB:CC:DD:EE:01", "Headset", 0x240404);
    const QString sensor = bluez.AddPairedLowEnergy("AA:BB:CC:DD:EE:02", "Sensor");
    const QString tag = bluez.AddPairedLowEnergy("AA:BB:CC:DD:EE:03", "Tag");
    // The headset's level is read by container and the sensor's through GATT; the tag gets none
    // and must answer without a value.
    bluez.SetBattery(headset, 73);
    bluez.AddGattBattery(sensor, 41);

    const auto devices = BluetoothDevices::Create();
    const auto classic = devices->CreateWatcher(BluetoothTransport::Classic);
    Recorder events(*classic);
    classic->Start();
    ASSERT_TRUE(WaitUntil([&] { return events.Completed; }));
    const Guid container = *events.Added.at(0).ContainerId;

    QObject owner;
    // The outer optional tells whether the answer came, the inner one whether it holds a value. A
    // device without a class thus differs from a request still pending.
    std::optional<std::optional<std::uint32_t>> classOfDevice, noClass;
    std::optional<std::optional<std::uint8_t>> gatt, noGatt;
    std::optional<std::optional<std::int64_t>> containerLevel, noContainerLevel;
    // Shared by the requests that must not fail: having no value is an answer and goes to the
    // first callback, not here.
    const auto failed = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
    devices->ReadClassOfDevice(
        owner, headset, [&](auto value) { classOfDevice = value; }, failed);
    devices->ReadClassOfDevice(
        owner, sensor, [&](auto value) { noClass = value; }, failed);
    devices->ReadGattBatteryLevel(
        owner, sensor, [&](auto value) { gatt = value; }, failed);
    devices->ReadGattBatteryLevel(
        owner, tag, [&](auto value) { noGatt = value; }, failed);
    devices->ReadContainerBatteryLevel(
        owner, container, [&](auto value) { containerLevel = value; }, failed);
    // A new identifier belongs to no device, so the answer is empty and not an error.
    devices->ReadContainerBatteryLevel(
        owner, NewGuid(), [&](auto value) { noContainerLevel = value; }, failed);
    // All six answers must be in before the outer optionals are dereferenced below.
    ASSERT_TRUE(WaitUntil(
        [&] { return classOfDevice && noClass && gatt && noGatt && containerLevel && noContainerLevel; }));
    EXPECT_EQ(*classOfDevice, 0x240404u);
    EXPECT_EQ(*noClass, std::nullopt);
    EXPECT_EQ(*gatt, 41);
    EXPECT_EQ(*noGatt, std::nullopt);
    EXPECT_EQ(*containerLevel, 73);
    EXPECT_EQ(*noContainerLevel, std::nullopt);

    // No answer reaches an owner that is gone.
    bool answered = false;
    {
        // The owner goes at the end of this block, before the event loop has run again, so the
        // answer is still to come when it is destroyed.
        QObject gone;
        devices->ReadContainerBatteryLevel(
            gone, container, [&](auto) { answered = true; }, failed);
    }
    bool later = false;
    // A request made afterwards for a living owner marks the time: once it is answered, the first
    // one has had its chance to call back.
    devices->ReadClassOfDevice(
        owner, headset, [&](auto) { later = true; }, failed);
    ASSERT_TRUE(WaitUntil([&] { return later; }));
    EXPECT_FALSE(answered);
}

TEST(BluetoothDevicesLinux, WatchesWithoutTheServiceAndLogsThatNothingWasListed)
{
    // The capture starts before the devices are created, so it also holds what is logged during
    // creation.
    LogCapture log;
    const auto devices = BluetoothDevices::Create();
    const auto watcher = devices->CreateWatcher(BluetoothTransport::Classic);
    Recorder events(*watcher);
    watcher->Start();
    // Completion is raised even though nothing could be listed, so whoever waits for the first
    // listing is not left hanging.
    ASSERT_TRUE(WaitUntil([&] { return events.Completed; }));
    EXPECT_TRUE(events.Added.empty());
    EXPECT_TRUE(log.Contains("bluetooth: cannot list devices: "));

    QObject owner;
    QString failure;
    // A missing service goes to the failure callback, unlike a device that merely has no class,
    // which gets an empty value.
    devices->ReadClassOfDevice(
        owner, "/org/bluez/hci0/dev_00", [](auto) {}, [&](const QString& m) { failure = m; });
    ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }));
}
