/*
 * Checks how battery readings are interpreted, when the service announces them and what the
 * presenter makes of a missing battery. A test changes the fake monitor or the settings, whose
 * Changed signal leads the service to update its status and the set of active activities. Much of
 * this happens later on the event loop or after real seconds, so the tests wait for results. The
 * hub's clock is separate from that real time and stands still until a test moves it.
 */
#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryPresenter.h"
#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryService.h"

#include "VorleQuib.Core/LiveActivities/ActiveLiveActivities.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Platform/Battery/BatteryMonitor.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// The computer's power as the test decides it.
class FakeMonitor final : public BatteryMonitor {
public:
    BatteryReading Read() const override
    {
        // Lets a test make reading fail; the service is expected to log the message and go on
        // without a status.
        if (Fails)
            throw BatteryError("the power manager is unavailable");
        return Reading;
    }
    void Set(BatteryReading reading)
    {
        // Stored before the signal, so a listener that reads during Changed already gets the new
        // value.
        Reading = reading;
        emit Changed();
    }

    BatteryReading Reading;
    bool Fails = false;
};

// Only the battery options can be varied; the other settings stay at fixed values.
class TestSettings final : public ILiveActivitySettingsSource {
public:
    LiveActivitiesSettings LiveActivities() const override { return {}; }
    BatteryLiveActivitySettings Battery() const override { return Options; }
    BluetoothLiveActivitySettings Bluetooth() const override { return {}; }
    DownloadsSettings Downloads() const override { return {}; }
    HudIndicatorStyle HudStyle() const override { return HudIndicatorStyle::Classic; }
    void SetOptions(BatteryLiveActivitySettings options)
    {
        Options = options;
        // Emitted even when the options are equal to the old ones, which lets a test check that
        // the service ignores such a change.
        emit Changed();
    }
    BatteryLiveActivitySettings Options;
};

BatteryReading OnBattery(int percent)
{
    return {
        .State = BatteryState::Discharging, .ChargePercent = percent, .Supply = PowerSupplyState::NotPresent};
}

BatteryReading Charging(int percent)
{
    return {.State = BatteryState::Charging, .ChargePercent = percent, .Supply = PowerSupplyState::Adequate};
}

struct Fixture {
    explicit Fixture(BatteryReading start)
    {
        // The service takes ownership of the monitor, so a plain pointer is kept to steer it; it
        // is valid as long as the service lives.
        auto owned = std::make_unique<FakeMonitor>();
        monitor = owned.get();
        // The first reading is in place before the service exists, so Start cannot see an empty
        // one.
        monitor->Reading = start;
        service = std::make_unique<BatteryService>(
            active, settings, [this] { return hubTime; }, std::move(owned));
        QObject::connect(service.get(), &BatteryService::Changed, [this] { ++changes; });
    }

    bool Shown() const { return active.Active().contains(LiveActivity::BatteryVisualizer); }

    // The service is given references to the activities and settings, so both are declared before
    // it and outlive it.
    ActiveLiveActivities active;
    TestSettings settings;
    /// The hub's clock, in seconds; it moves only when the test moves it.
    double hubTime = 100;
    /// How long the test has run, for the announcement's own timing.
    Stopwatch clock;
    FakeMonitor* monitor;
    std::unique_ptr<BatteryService> service;
    int changes = 0;
};

} // namespace

TEST(BatteryInterpretation, ReadsTheSystemsTermsAsTheActivitysStatus)
{
    EXPECT_FALSE(BatteryInterpretation::Of({}).Status) << "no battery";
    const auto idle = BatteryInterpretation::Of(
        {.State = BatteryState::Idle, .ChargePercent = 96, .Supply = PowerSupplyState::Inadequate});
    // Idle at 96 percent counts as full and plugged in even with an inadequate supply, while idle
    // at 94 below does not count as full. The limit therefore lies above 94 and no higher than 96.
    EXPECT_TRUE(idle.Full);
    EXPECT_TRUE(idle.Status->PluggedIn);
    EXPECT_FALSE(BatteryInterpretation::Of(
                     {.State = BatteryState::Idle, .ChargePercent = 94, .Supply = PowerSupplyState::Adequate})
                     .Full);
    // Time left is cut to whole minutes, not rounded: 95.9 minutes gives 95. Zero, 48 hours and a
    // missing value all give no time at all.
    const struct {
        std::optional<Seconds> left;
        std::optional<std::int32_t> minutes;
    } cases[] = {{Seconds(95.9 * 60), 95},
                 {Seconds(0), std::nullopt},
                 {48h, std::nullopt},
                 {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        // A charge of 140 percent is out of range on purpose; the status has to bring it down to
        // 100.
        BatteryReading reading = OnBattery(140);
        reading.DischargeTime = c.left;
        const auto status = BatteryInterpretation::Of(reading).Status;
        EXPECT_EQ(status->MinutesLeft, c.minutes);
        EXPECT_EQ(status->Percent, 100) << "clamped";
    }
}

TEST(BatteryService, WarnsOfALowBatteryAfterAQuietStartAndKeepsItUntilPluggedIn)
{
    Fixture f(OnBattery(15));
    f.service->Start();
    EXPECT_FALSE(f.Shown()) << "the first reading only learns";
    // The warning comes from the same reading of 15 percent, with no further change, once the
    // quiet start is over.
    ASSERT_TRUE(WaitUntil([&] { return f.Shown(); }, 5s));
    EXPECT_EQ(f.service->Event(), BatteryActivityEvent::Low);
    EXPECT_EQ(f.service->Phase(), ActivityPhase::Expanded);
    ASSERT_TRUE(WaitUntil([&] { return f.service->Phase() == ActivityPhase::Compact; }, 5s));
    // Gives any hiding that is already queued the chance to run, so the check below would notice
    // it.
    RunPendingEvents();
    EXPECT_TRUE(f.Shown()) << "the warning stays compact";

    f.monitor->Set(Charging(16));
    // Plugging in replaces the warning with the charging announcement, which starts expanded
    // again.
    ASSERT_TRUE(WaitUntil([&] { return f.service->Event() == BatteryActivityEvent::Charging; }));
    EXPECT_EQ(f.service->Phase(), ActivityPhase::Expanded);
    // Stopping withdraws the activity at once, even in the middle of an announcement.
    f.service->Stop();
    EXPECT_FALSE(f.Shown());
}

TEST(BatteryService, AnnouncesTheChargerAndHoldsOthersBackWhenItEnds)
{
    Fixture f(OnBattery(50));
    // Another activity has to be active, or there would be nothing to hold back at the end.
    f.active.Show(LiveActivity::Media);
    f.service->Start();
    // Waits out the quiet start, so that the charger counts as news and not as part of what the
    // service learns first.
    ASSERT_TRUE(WaitUntil([&] { return f.clock.Elapsed() > 2.1s; }, 5s));
    f.monitor->Set(Charging(50));
    ASSERT_TRUE(WaitUntil([&] { return f.Shown(); }));
    ASSERT_TRUE(WaitUntil([&] { return f.service->Phase() == ActivityPhase::Compact; }, 5s));
    // The charger came just after 2.1 s on this clock, so reaching 5 s means that the announcement
    // stayed expanded for about 2.9 s.
    EXPECT_GE(f.clock.Elapsed(), 5s);
    f.hubTime = 250; // the hold counts from the moment the announcement ends
    ASSERT_TRUE(WaitUntil([&] { return !f.Shown(); }, 5s));
    EXPECT_TRUE(f.active.IsHolding());
    EXPECT_FALSE(f.active.Visible().contains(LiveActivity::Media)) << "held back for 1.3 s";
    // The hold of 1.3 s is added to the hub's time at the end of the announcement: 250 + 1.3 =
    // 251.3. Counted from the start of the test it would have been 101.3.
    EXPECT_DOUBLE_EQ(f.active.HoldEnd(), 251.3);
}

TEST(BatteryService, FollowsReadingsAndOptionsWithoutAnnouncingThem)
{
    Fixture f(OnBattery(50));
    f.service->Start();
    // Changes are counted from here, so whatever Start itself reported does not matter.
    const int started = f.changes;
    // The same charge, state and supply with only a time left added: enough to report a change,
    // but nothing to announce.
    BatteryReading later = OnBattery(50);
    later.DischargeTime = Seconds(3600);
    f.monitor->Set(later);
    ASSERT_TRUE(WaitUntil([&] { return f.changes == started + 1; })) << "only the time left changed";
    EXPECT_FALSE(f.Shown());

    f.settings.SetOptions(f.settings.Options);
    EXPECT_EQ(f.changes, started + 1) << "equal options change nothing";

    LogCapture log;
    f.monitor->Fails = true;
    // Raised by hand because Set would also store a reading, and here only the failure is new.
    emit f.monitor->Changed();
    ASSERT_TRUE(WaitUntil([&] { return !f.service->Status(); }));
    EXPECT_TRUE(log.Contains("battery: read failed: the power manager is unavailable"));

    // Built on the service after the failed read, so it describes a computer whose battery is
    // unknown.
    BatteryPresenter presenter(*f.service);
    EXPECT_FALSE(presenter.Describe({}).BatteryAllowed) << "no battery, no ranking";
    EXPECT_FALSE(presenter.HasCompactView());
    EXPECT_GE(presenter.ExpandedWing(), 84);
    EXPECT_EQ(presenter.Footprint({}).Wing, 0) << "gone";
}
