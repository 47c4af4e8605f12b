/*
 * Checks when the service announces Bluetooth devices, how it finds their kind and battery, and
 * how it starts and stops watching. Tests raise signals on two fake watchers, classic and low
 * energy, and the service answers them by asking for reads, which the fake devices queue. A read
 * stays open until the test answers it, so a device can change while one is under way. Time is the
 * fixture's now, which a test moves by hand. The service has to be started before the watchers can
 * be used, as it is what creates them.
 */
#include "VorleQuib.App/Features/LiveActivities/Bluetooth/BluetoothService.h"
#include "VorleQuib.App/Features/LiveActivities/SettingsStandIn.h"
#include "support/Support.h"

using namespace VorleQuib;
using Testing::SettingsStandIn;

namespace {

class FakeWatcher final : public BluetoothDeviceWatcher {
public:
    void Start() override
    {
        // Thrown before the status changes, so a watcher that refuses never counts as started.
        if (Refuse)
            throw BluetoothError("radio off");
        status = BluetoothWatcherStatus::Started;
    }
    void Stop() override { status = BluetoothWatcherStatus::Stopped; }
    BluetoothWatcherStatus Status() const override { return status; }

    void Add(const QString& id, const QString& name, bool connected, QString address = {})
    {
        // An empty address is passed on as no address at all, which is how a test adds a device
        // known only by its id and name.
        emit Added({id, name, address.isEmpty() ? std::nullopt : std::optional(address), connected, Container});
    }
    // An update carries just the id and the connection. Name, address and container are left
    // empty, so the service has to remember them from Added.
    void Connect(const QString& id, bool connected) { emit Updated({id, {}, std::nullopt, connected, {}}); }
    void Complete()
    {
        // The status is set before the signal, so a listener that asks for it already sees the
        // enumeration as finished.
        status = BluetoothWatcherStatus::EnumerationCompleted;
        emit EnumerationCompleted();
    }

    bool Refuse = false;
    // Every device added gets this same container unless a test changes it; the container is what
    // the fallback battery read goes by.
    std::optional<Guid> Container = Guid("{11111111-2222-3333-4444-555555555555}");
    BluetoothWatcherStatus status = BluetoothWatcherStatus::Created;
};

/// The system's devices, with reads that the test answers.
class FakeDevices final : public BluetoothDevices {
public:
    std::unique_ptr<BluetoothDeviceWatcher> CreateWatcher(BluetoothTransport transport) override
    {
        auto watcher = std::make_unique<FakeWatcher>();
        // Copied when the watcher is created, so changing RefuseWatching later affects only
        // watchers made after that.
        watcher->Refuse = RefuseWatching;
        (transport == BluetoothTransport::Classic ? Classic : LowEnergy) = watcher.get();
        return watcher;
    }
    // Reads are queued and not answered here. The failure callback is not kept, so this kind of
    // read can only be answered, if need be with an empty value.
    void ReadClassOfDevice(QObject& owner, const QString&, Done<std::uint32_t> done, Failed) override
    {
        ClassReads.push_back({&owner, std::move(done)});
    }
    void ReadGattBatteryLevel(QObject& owner, const QString&, Done<std::uint8_t> done, Failed) override
    {
        GattReads.push_back({&owner, std::move(done)});
    }
    void ReadContainerBatteryLevel(QObject& owner, const Guid&, Done<std::int64_t> done, Failed failed) override
    {
        ContainerReads.push_back({&owner, std::move(done), std::move(failed)});
    }
    // Never answers, so no battery level in these tests comes from this source.
    void ReadDeviceBatteries(QObject&, Done<std::vector<DeviceBatteryEntry>>, Failed,
                             std::function<void(const QString&)>) override
    {
    }

    template <class T>
    struct Pending {
        // Becomes null when the owner is destroyed, which is how a read finds out that nobody
        // waits for it any more.
        QPointer<QObject> Owner;
        Done<T> Answer;
        Failed Fail;
    };
    /// Answers the oldest read of its kind, as the system would, unless its owner is gone.
    template <class T, class Value>
    static bool Answer(std::vector<Pending<T>>& reads, Value value)
    {
        // False means that nothing was waiting. A read whose owner is gone still gives true: it is
        // taken off the queue, but its callback is not run.
        if (reads.empty())
            return false;
        auto read = reads.front();
        // Taken off the queue before the callback runs, because the callback may ask for another
        // read and so change the same vector.
        reads.erase(reads.begin());
        if (read.Owner)
            read.Answer(value);
        return true;
    }

    bool RefuseWatching = false;
    FakeWatcher* Classic = nullptr;
    FakeWatcher* LowEnergy = nullptr;
    std::vector<Pending<std::uint32_t>> ClassReads;
    std::vector<Pending<std::uint8_t>> GattReads;
    std::vector<Pending<std::int64_t>> ContainerReads;
};

struct Fixture {
    Fixture()
    {
        auto owned = std::make_unique<FakeDevices>();
        devices = owned.get();
        // The activity is switched on before the service is made, so Start finds it allowed.
        settings.Activities = settings.Activities.With(LiveActivity::BluetoothDevice, true);
        service =
            std::make_unique<BluetoothService>(std::move(owned), active, settings, [this] { return now; });
        QObject::connect(service.get(), &BluetoothService::Changed, [this] { ++changes; });
    }

    /// Starts watching and finishes the first enumeration of both watchers.
    void StartWatching()
    {
        // Start creates the watchers, so the pointers used below are null before it. Once both
        // enumerations are complete, a new connection is news and no longer part of what was there
        // already.
        service->Start();
        devices->Classic->Complete();
        devices->LowEnergy->Complete();
    }

    bool Shown() const { return active.Active().contains(LiveActivity::BluetoothDevice); }

    // Settings and activities are declared before the service that refers to them, so they are
    // destroyed after it.
    SettingsStandIn settings;
    ActiveLiveActivities active;
    FakeDevices* devices = nullptr;
    std::unique_ptr<BluetoothService> service;
    double now = 100;
    int changes = 0;
};

} // namespace

TEST(BluetoothService, LearnsWhatIsConnectedSilentlyAndAnnouncesWhatChanges)
{
    LogCapture log;
    Fixture fixture;
    fixture.service->Start();
    ASSERT_TRUE(fixture.service->IsWatching());
    // Connected already when watching starts: learned, not announced.
    fixture.devices->Classic->Add("bt#1", "WH-1000XM5", true, "AA:BB:CC:DD:EE:01");
    fixture.devices->Classic->Complete();
    fixture.devices->LowEnergy->Complete();
    EXPECT_FALSE(fixture.service->Current());

    fixture.devices->Classic->Connect("bt#1", false);
    ASSERT_TRUE(fixture.service->Current());
    EXPECT_FALSE(fixture.service->Current()->IsConnected());
    // The id is made from the address, in lower case and without its colons, not from the
    // watcher's own bt#1.
    EXPECT_EQ(fixture.service->Current()->Id, "aabbccddee01");
    EXPECT_EQ(fixture.service->Phase(), ActivityPhase::Expanded);
    EXPECT_TRUE(fixture.Shown());
    EXPECT_TRUE(log.Contains("bluetooth: Disconnected WH-1000XM5 (Generic)"));
    // A disconnection reads nothing more.
    EXPECT_TRUE(fixture.devices->ClassReads.empty());

    // A device paired later that connects is news, and its class of device names its kind.
    fixture.devices->Classic->Add("bt#2", "WF-C500", false);
    fixture.now = 101;
    fixture.devices->Classic->Connect("bt#2", true);
    EXPECT_EQ(fixture.service->Current()->Name, "WF-C500");
    // The answer has to be taken by a waiting read, so this also proves that connecting asked for
    // the class of device.
    ASSERT_TRUE(FakeDevices::Answer(fixture.devices->ClassReads, std::optional<std::uint32_t>(0x240404)));
    // The battery is asked for after the class, and possibly not at once, so the test waits for
    // that read to appear.
    ASSERT_TRUE(WaitUntil([&] { return !fixture.devices->ContainerReads.empty(); }));
    FakeDevices::Answer(fixture.devices->ContainerReads, std::optional<std::int64_t>(140));
    EXPECT_EQ(fixture.service->Current()->Kind, BluetoothDeviceKind::Headphones);
    // A level above the range is brought down to it: 140 becomes 100.
    EXPECT_EQ(fixture.service->Current()->BatteryLevel, 100);

    // The same change reported again within five seconds is not announced twice.
    const int changes = fixture.changes;
    // The other watcher reports the same name under another id while the clock still stands at
    // 101. It has to be taken for the same device, so the count of changes stays as it was.
    fixture.devices->LowEnergy->Add("le#2", "WF-C500", false);
    fixture.devices->LowEnergy->Connect("le#2", true);
    EXPECT_EQ(fixture.changes, changes);
}

TEST(BluetoothService, ShowsNoBatteryForADeviceThatWentAndNoLateReadingOnIt)
{
    Fixture fixture;
    fixture.StartWatching();
    auto& watcher = *fixture.devices->Classic;
    watcher.Add("bt#1", "Headset", false, "AA:BB");
    watcher.Connect("bt#1", true);
    // An empty answer means that the class is not known; the battery is read all the same.
    FakeDevices::Answer(fixture.devices->ClassReads, std::optional<std::uint32_t>());
    ASSERT_TRUE(WaitUntil([&] { return !fixture.devices->ContainerReads.empty(); }));
    FakeDevices::Answer(fixture.devices->ContainerReads, std::optional<std::int64_t>(80));
    ASSERT_EQ(fixture.service->Current()->BatteryLevel, 80);

    // Gone: no battery, though it is the same device.
    fixture.now = 103;
    // Three seconds after the connection, but it is the opposite change, so the five seconds for
    // repeated reports do not hold it back.
    watcher.Connect("bt#1", false);
    EXPECT_EQ(fixture.service->Current()->BatteryLevel, std::nullopt);

    // Back: the last reading shows until a fresh one comes.
    fixture.now = 106;
    watcher.Connect("bt#1", true);
    EXPECT_EQ(fixture.service->Current()->BatteryLevel, 80);
    // Answers the class read of the new connection, so that its battery read is the one still open
    // when the device goes.
    FakeDevices::Answer(fixture.devices->ClassReads, std::optional<std::uint32_t>());

    // Gone again before the reading came: the late reading leaves the disconnection alone.
    fixture.now = 107;
    watcher.Connect("bt#1", false);
    ASSERT_TRUE(WaitUntil([&] { return !fixture.devices->ContainerReads.empty(); }));
    // The late 55 must neither bring a level back nor make the device look connected.
    FakeDevices::Answer(fixture.devices->ContainerReads, std::optional<std::int64_t>(55));
    EXPECT_FALSE(fixture.service->Current()->IsConnected());
    EXPECT_EQ(fixture.service->Current()->BatteryLevel, std::nullopt);
}

TEST(BluetoothService, ReadsALowEnergyBatteryFirstAndFallsBackToTheContainer)
{
    Fixture fixture;
    fixture.StartWatching();
    auto& watcher = *fixture.devices->LowEnergy;
    watcher.Add("le#1", "Sensor", false);
    watcher.Connect("le#1", true);
    // The class of device is not read for a low-energy device; its battery is asked for directly.
    EXPECT_TRUE(fixture.devices->ClassReads.empty());
    ASSERT_TRUE(WaitUntil([&] { return !fixture.devices->GattReads.empty(); }));
    FakeDevices::Answer(fixture.devices->GattReads, std::optional<std::uint8_t>(42));
    // A level from the device itself is enough, so the container is not asked as well.
    EXPECT_TRUE(fixture.devices->ContainerReads.empty());
    EXPECT_EQ(fixture.service->Current()->BatteryLevel, 42);

    // No Battery Service and no container reading: the ring stays full, without a number.
    fixture.now = 110;
    watcher.Add("le#2", "Tag", false);
    watcher.Connect("le#2", true);
    ASSERT_TRUE(WaitUntil([&] { return !fixture.devices->GattReads.empty(); }));
    // An empty answer, not a failure: the service goes on to the container, which has nothing
    // either.
    FakeDevices::Answer(fixture.devices->GattReads, std::optional<std::uint8_t>());
    FakeDevices::Answer(fixture.devices->ContainerReads, std::optional<std::int64_t>());
    EXPECT_EQ(fixture.service->Current()->Name, "Tag");
    EXPECT_EQ(fixture.service->Current()->BatteryLevel, std::nullopt);
}

TEST(BluetoothService, StopsWatchingWhenSwitchedOffAndLogsWhatCannotBeWatched)
{
    Fixture fixture;
    fixture.StartWatching();
    fixture.devices->Classic->Add("bt#1", "Headset", false);
    // Leaves the read of its class open, so that switching off below happens with a read under
    // way.
    fixture.devices->Classic->Connect("bt#1", true);
    ASSERT_TRUE(fixture.Shown());

    fixture.settings.BluetoothOptions.ShowConnectionNotifications = false;
    fixture.settings.Raise();
    // Turning off the notifications ends the watching itself and takes the current device away,
    // not just its display.
    EXPECT_FALSE(fixture.service->IsWatching());
    EXPECT_FALSE(fixture.service->Current());
    EXPECT_FALSE(fixture.Shown());
    // A read that was under way has no one to answer.
    FakeDevices::Answer(fixture.devices->ClassReads, std::optional<std::uint32_t>(0x240404));

    LogCapture log;
    // Set before the option is turned on, because the watchers made then copy it.
    fixture.devices->RefuseWatching = true;
    fixture.settings.BluetoothOptions.ShowConnectionNotifications = true;
    fixture.settings.Raise();
    EXPECT_TRUE(log.Contains("bluetooth: cannot watch devices: radio off"));
    // The refusal is caught and logged: the change of settings goes through and the service is
    // simply not watching.
    EXPECT_FALSE(fixture.service->IsWatching());

    fixture.devices->RefuseWatching = false;
    // Switching the activity off and on makes the service try again, and the watchers it creates
    // now do not refuse.
    fixture.settings.Switch(LiveActivity::BluetoothDevice, false);
    fixture.settings.Switch(LiveActivity::BluetoothDevice, true);
    EXPECT_TRUE(fixture.service->IsWatching());
}
