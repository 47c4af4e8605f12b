/*
 * Tests the power service and its widget against a fake machine that supplies the battery, the
 * devices, the power scheme and the clock. The service asks for and sets the scheme on a
 * background pool and shows the answer on a later event turn, so most checks wait with WaitUntil.
 * A wait expected to run out shows that nothing happened. The sources point back into the machine,
 * so each test declares the machine before the service and thereby destroys it afterwards.
 */
#include "VorleQuib.App/Features/Power/PowerService.h"
#include "VorleQuib.App/Features/Power/PowerWidget.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"
#include "VorleQuib.Platform/PowerMode/PowerOverlay.h"
#include "support/Support.h"
#include "support/WidgetStage.h"

#include <atomic>
#include <future>

using namespace VorleQuib;

namespace {

class FakeMonitor final : public BatteryMonitor {
public:
    // Returned unchanged by Read. A test announces a new reading by emitting Changed on the
    // monitor.
    BatteryReading Reading;
    BatteryReading Read() const override { return Reading; }
};

// Only ReadDeviceBatteries answers, and it does so inside the call. The other reads never call
// back, and no watcher is created.
class FakeDevices final : public BluetoothDevices {
public:
    int Reads = 0;
    std::unique_ptr<BluetoothDeviceWatcher> CreateWatcher(BluetoothTransport) override { return nullptr; }
    void ReadClassOfDevice(QObject&, const QString&, Done<std::uint32_t>, Failed) override {}
    void ReadGattBatteryLevel(QObject&, const QString&, Done<std::uint8_t>, Failed) override {}
    void ReadContainerBatteryLevel(QObject&, const Guid&, Done<std::int64_t>, Failed) override {}
    void ReadDeviceBatteries(QObject&, Done<std::vector<DeviceBatteryEntry>> done, Failed,
                             std::function<void(const QString&)>) override
    {
        ++Reads;
        // The refresh test expects this one entry back as headphones.
        done(std::vector<DeviceBatteryEntry>{{"id", "Buds", 80, true}});
    }
};

struct Machine {
    // Monitor and Devices stay null until the service calls the factories in Sources. The service
    // owns the objects, so these pointers are good only while it lives.
    FakeMonitor* Monitor = nullptr;
    FakeDevices* Devices = nullptr;
    std::optional<Guid> Scheme = Guid();
    // Makes both reading and setting the scheme throw, as on a system without power modes.
    bool Missing = false;
    // Returned by SetScheme: 0 counts as success, and another value is logged as the error number.
    std::uint32_t SetResult = 0;
    // Filled even when SetResult reports an error, as it records what was asked and not what was
    // applied. Setting does not change Scheme; a test does that itself.
    std::vector<Guid> Sent;
    // Stands still until a test moves it, so the one-minute limit on device reads can be crossed
    // without waiting.
    QDateTime Now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

    // The service asks for the mode on the pool, and a question may still be running there when the test and
    // its service have ended: the machine answers it, so it goes only once the pool is done.
    ~Machine() { EXPECT_TRUE(Background::Drain(20s)); }

    // The lambdas capture this, so the machine must neither move nor go away while a service uses
    // them.
    PowerSources Sources()
    {
        return {
            .Battery =
                [this] {
                    auto monitor = std::make_unique<FakeMonitor>();
                    // The plain pointer is taken before ownership passes to the service, since the
                    // unique_ptr is given away on return.
                    Monitor = monitor.get();
                    return monitor;
                },
            .Devices =
                [this] {
                    auto devices = std::make_unique<FakeDevices>();
                    Devices = devices.get();
                    return devices;
                },
            .EffectiveScheme = [this]() -> std::optional<Guid> {
                // Thrown on the thread that asks, which for the service is a pool thread.
                if (Missing)
                    throw PowerModesMissing("no powrprof");
                return Scheme;
            },
            .SetScheme = [this](const Guid& scheme) -> std::uint32_t {
                if (Missing)
                    throw PowerModesMissing("no powrprof");
                Sent.push_back(scheme);
                return SetResult;
            },
            .Now = [this] { return Now; },
        };
    }
};

} // namespace

TEST(PowerService, ReadsTheBatteryAsTheWidgetShowsIt)
{
    using S = BatteryState;
    using P = PowerSupplyState;
    // The time left is worked out from capacity while charging: (50000 - 40000) / 20000 is half an
    // hour, so 30 minutes, and a rate of 0 gives no time. While discharging the reported time is
    // cut to whole minutes, 95.9 to 95, and both 0 seconds and two days give none. The charge is
    // held within 0 and 1, so 150 percent becomes 1 and -3 becomes 0. A battery that is not
    // present gives nothing, whatever its percentage.
    const struct {
        BatteryReading reading;
        std::optional<SystemBattery> battery;
    } cases[] = {
        {{.State = S::NotPresent, .ChargePercent = 50}, std::nullopt},
        {{.State = S::Idle, .ChargePercent = 100, .Supply = P::Adequate}, SystemBattery{1, true, false}},
        {{.State = S::Charging,
          .ChargePercent = 80,
          .Supply = P::Adequate,
          .RemainingCapacity = 40000,
          .FullCapacity = 50000,
          .ChargeRate = 20000},
         SystemBattery{0.8, true, true, 30}},
        {{.State = S::Charging,
          .ChargePercent = 80,
          .Supply = P::Adequate,
          .RemainingCapacity = 40000,
          .FullCapacity = 50000,
          .ChargeRate = 0},
         SystemBattery{0.8, true, true}},
        {{.State = S::Discharging, .ChargePercent = 19, .DischargeTime = Seconds(95.9 * 60)},
         SystemBattery{0.19, false, false, 95}},
        {{.State = S::Discharging, .ChargePercent = 150, .DischargeTime = Seconds(2 * 24 * 3600)},
         SystemBattery{1, false, false}},
        {{.State = S::Discharging, .ChargePercent = -3, .DischargeTime = Seconds(0)},
         SystemBattery{0, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerService::BatteryOf(c.reading), c.battery)
            << (c.battery ? c.battery->ToString().toStdString() : "none");
}

TEST(PowerService, RefreshesWhileActiveAndReadsDevicesOnceAMinute)
{
    Machine machine;
    PowerService service(machine.Sources());
    int updates = 0;
    QObject::connect(&service, &PowerService::Updated, [&] { ++updates; });
    service.Activate();
    // The mode arrives from the pool, so it has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return service.Mode() == PowerMode::Balanced; }));
    ASSERT_EQ(service.Devices().size(), 1u);
    EXPECT_EQ(service.Devices().front().Kind, PowerDeviceKind::Headphones);
    EXPECT_EQ(machine.Devices->Reads, 1);
    // Activations are counted: this one raises the count to 2 and starts no new read.
    service.Activate();
    EXPECT_EQ(machine.Devices->Reads, 1) << "a second activation only counts";

    // A change the system reports refreshes on a later turn, without the devices inside the minute.
    const int before = updates;
    emit machine.Monitor->Changed();
    ASSERT_TRUE(WaitUntil([&] { return updates > before; }));
    EXPECT_EQ(machine.Devices->Reads, 1);
    // One second past the minute, so the next refresh reads the devices again.
    machine.Now = machine.Now.addSecs(61);
    emit machine.Monitor->Changed();
    ASSERT_TRUE(WaitUntil([&] { return machine.Devices->Reads == 2; }));

    // Three calls against two activations: the count stops at 0 and does not go negative, which
    // would swallow a later activation.
    service.Deactivate();
    service.Deactivate();
    service.Deactivate();
    EXPECT_EQ(service.Activations(), 0);
    const int after = updates;
    emit machine.Monitor->Changed();
    EXPECT_FALSE(WaitUntil([&] { return updates > after; }, 0.3s)) << "refreshed while hidden";
}

TEST(PowerService, SetsModesAndStopsAskingWhereThereAreNone)
{
    Machine machine;
    PowerService service(machine.Sources());
    service.Activate();
    // Waits for the first answer before counting updates, or that answer could be taken for the
    // result of the first SetMode.
    ASSERT_TRUE(WaitUntil([&] { return service.Mode().has_value(); }));
    const LogCapture log;
    int updates = 0;
    QObject::connect(&service, &PowerService::Updated, [&] { ++updates; });
    // Each SetMode must end in an Updated, also when the system refuses or has no modes; otherwise
    // this wait fails.
    const auto setAndWait = [&](PowerMode mode) {
        const int before = updates;
        service.SetMode(mode);
        EXPECT_TRUE(WaitUntil([&] { return updates > before; })) << NameOf(mode).toStdString();
    };
    // Set before the tap because the fake setter leaves Scheme alone, and the service shows the
    // scheme it reads back.
    machine.Scheme = PowerModes::Overlay(PowerMode::BestPerformance);
    setAndWait(PowerMode::BestPerformance);
    EXPECT_EQ(service.Mode(), PowerMode::BestPerformance);
    setAndWait(PowerMode::Balanced);
    ASSERT_EQ(machine.Sent.size(), 2u);
    EXPECT_TRUE(machine.Sent[1].isNull()) << "balanced is the all-zero scheme";

    // The setter now fails while Scheme still holds best performance, so that mode stays on show
    // and not the one asked for.
    machine.SetResult = 5;
    setAndWait(PowerMode::BestEfficiency);
    EXPECT_EQ(log.Count("power: cannot set mode BestEfficiency: error 5"), 1);
    EXPECT_EQ(service.Mode(), PowerMode::BestPerformance) << "shows what the system applied";

    // From here both calls throw, and the mode becomes empty instead of keeping its last value.
    machine.Missing = true;
    setAndWait(PowerMode::Balanced);
    EXPECT_FALSE(service.Mode());
    setAndWait(PowerMode::Balanced);
    EXPECT_EQ(log.Count("power: power modes unavailable"), 0) << "a missing setter marks it without a line";
    service.Deactivate();
}

TEST(PowerService, AsksForTheModeOffTheUiThreadAndShowsTheLatestAnswer)
{
    // The power-profile daemon can take seconds to answer: the widget must not wait for it.
    Machine machine;
    PowerSources sources = machine.Sources();
    // Lets the test decide when the slow read ends. The ten-second limit in the wait keeps a
    // failed test from blocking the pool for good.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // Makes only the first read slow: fetch_sub returns 1 for it and 0 or less for later ones. It
    // is atomic because reads may run on several pool threads.
    auto slowReads = std::make_shared<std::atomic<int>>(1);
    sources.EffectiveScheme = [&machine, released, slowReads]() -> std::optional<Guid> {
        if (slowReads->fetch_sub(1) > 0)
            released.wait_for(std::chrono::seconds(10));
        return machine.Scheme;
    };
    PowerService service(std::move(sources));
    service.Activate();
    EXPECT_FALSE(service.Mode()) << "the activation waited for the system";

    // A tap overtakes the slow read: its answer, older than the tap, is not shown when it comes.
    machine.Scheme = PowerModes::Overlay(PowerMode::BestPerformance);
    service.SetMode(PowerMode::BestPerformance);
    ASSERT_TRUE(WaitUntil([&] { return service.Mode() == PowerMode::BestPerformance; }));
    // Set before the release, so the slow read, which takes the scheme after its wait, returns
    // balanced. Shown by mistake, it would differ visibly from the tapped mode.
    machine.Scheme = Guid();
    // Counts finished pool work, so the check below starts once the slow read is through. Without
    // it, the check could pass simply because the answer had not come yet.
    const std::int64_t finished = Background::CompletedCount();
    release->set_value();
    ASSERT_TRUE(WaitUntil([&] { return Background::CompletedCount() > finished; }));
    EXPECT_FALSE(WaitUntil([&] { return service.Mode() != PowerMode::BestPerformance; }, 0.3s))
        << "an overtaken answer was shown";
    service.Deactivate();
}

TEST(PowerService, ARefreshDuringATapStillShowsTheTappedMode)
{
    // A battery event right after a tap reads while the slow set is still running; it must not show the mode
    // from before the tap, nor make the tap's own answer look overtaken.
    Machine machine;
    PowerSources sources = machine.Sources();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // Turns true only when the blocked set goes through, so a read before that still returns the
    // old scheme. Pool threads share it, hence the atomic.
    auto scheme = std::make_shared<std::atomic<bool>>(false);
    sources.EffectiveScheme = [scheme]() -> std::optional<Guid> {
        return *scheme ? PowerModes::Overlay(PowerMode::BestPerformance) : Guid();
    };
    sources.SetScheme = [released, scheme](const Guid&) -> std::uint32_t {
        released.wait_for(std::chrono::seconds(10));
        *scheme = true;
        return 0;
    };
    PowerService service(std::move(sources));
    service.Activate();
    ASSERT_TRUE(WaitUntil([&] { return service.Mode().has_value(); }));
    const PowerMode before = *service.Mode();
    // The checks below tell the modes apart, so they need a starting mode other than the tapped
    // one.
    ASSERT_NE(before, PowerMode::BestPerformance);

    service.SetMode(PowerMode::BestPerformance);
    // Starts a refresh while the set is still blocked; for the next 0.3 s the shown mode must stay
    // as it was.
    emit machine.Monitor->Changed();
    EXPECT_FALSE(WaitUntil([&] { return service.Mode() != before; }, 0.3s));
    release->set_value();
    // Well within the next tick, which would read the mode again.
    EXPECT_TRUE(WaitUntil([&] { return service.Mode() == PowerMode::BestPerformance; }, 5.0s))
        << "the tap's answer was dropped";
    service.Deactivate();
}

TEST(PowerWidget, NamesStatesAndDevices)
{
    // Plugged in without charging counts as full from 0.95; 0.949 is just below.
    EXPECT_EQ(PowerWidget::StateText({0.95, true, false}), "Fully charged");
    EXPECT_EQ(PowerWidget::StateText({0.949, true, false}), "Plugged in");
    EXPECT_EQ(PowerWidget::StateText({0.5, true, true}), "Charging");
    EXPECT_EQ(PowerWidget::StateText({0.5, false, false}), "On battery");
    // 95 minutes are 1 h 35 min; under an hour the hours are left out.
    EXPECT_EQ(PowerWidget::TimeText({0.5, false, false, 95}), "1 h 35 min left");
    EXPECT_EQ(PowerWidget::TimeText({0.5, true, true, 30}), "30 min until full");
    EXPECT_EQ(PowerWidget::TimeText({0.5, true, false}), "");
    EXPECT_EQ(PowerWidget::DeviceGlyph(PowerDeviceKind::Mouse), 0xE962);
    // A kind outside the enum still gets a glyph.
    EXPECT_EQ(PowerWidget::DeviceGlyph(PowerDeviceKind(42)), 0xE702);
}

TEST(PowerWidget, GivesItsActivationBackWhenDroppedWhileShown)
{
    Machine machine;
    PowerService service(machine.Sources());
    Testing::WidgetStage stage;
    stage.Add<PowerWidget>(service).OnVisibleChanged(true);
    EXPECT_EQ(service.Activations(), 1);
    // Drops the widget without a call that it was hidden, so the activation must come back through
    // its destruction, which may take a later event turn.
    stage.Shown.Root->Clear();
    EXPECT_TRUE(WaitUntil([&] { return service.Activations() == 0; }));
}
