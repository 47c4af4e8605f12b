/*
 * Follows live activities from being shown to being placed. ActiveLiveActivities keeps the set of
 * shown activities, filters it by settings and full screen, can hold most of it back for a while,
 * and signals Changed when the outcome differs. The arbiter then ranks activities by a context,
 * and the bubble layout picks a runner-up from that ranking. Time is passed in as plain seconds,
 * so the hold is tested without waiting.
 */
#include "VorleQuib.Core/LiveActivities/ActiveLiveActivities.h"
#include "VorleQuib.Core/LiveActivities/LiveActivityArbiter.h"

#include "support/Support.h"

#include "support/SignalCount.h"

using namespace VorleQuib;

namespace {

using enum LiveActivity;

// Starts from the default settings and applies one change, so that each case spells out only what
// differs from them.
LiveActivitiesSettings With(std::function<void(LiveActivitiesSettings&)> change)
{
    LiveActivitiesSettings settings;
    change(settings);
    return settings;
}

} // namespace

TEST(ActiveLiveActivities, AnnouncesOnlyRealChanges)
{
    ActiveLiveActivities set;
    SignalCount changed(&set, &ActiveLiveActivities::Changed);
    set.Show(Media);
    set.Show(Media);
    // Hiding an activity that is not shown is silent, as is showing one twice, so the count stays
    // at 1.
    set.Hide(Message);
    EXPECT_EQ(changed.count(), 1);
    set.Set(Media, false);
    EXPECT_EQ(changed.count(), 2);

    // Another record that shows the same is no change.
    set.Show(Media);
    set.SetSettings(With([](auto& s) { s.Interactive = false; }));
    EXPECT_EQ(changed.count(), 3);
    // Emptying the enabled list takes Media out of view, which counts as a change although Show
    // and Hide were not called.
    set.SetSettings(With([](auto& s) { s.EnabledLiveActivities = {}; }));
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(set.Visible().empty());
}

TEST(ActiveLiveActivities, FiltersBySettingsAndFullScreen)
{
    // Pomodoro, Message and ScreenshotResult appear without being in the enabled list; of these,
    // only Message goes with the master switch. FileDownloading has no entry of its own in these
    // lists: it follows FileDownloadResult, both for being enabled and for being hidden in full
    // screen. Pomodoro stays in full screen even when listed as hidden there.
    const struct {
        const char* name;
        LiveActivitiesSettings settings;
        bool fullscreen;
        LiveActivitySet expected;
    } cases[] = {
        {"defaults", {}, false, {Media, Pomodoro, Message, ScreenshotResult, BatteryVisualizer}},
        {"master switch off", With([](auto& s) { s.Enabled = false; }), false, {Pomodoro, ScreenshotResult}},
        {"downloads follow their result",
         With([](auto& s) { s.EnabledLiveActivities = {FileDownloadResult}; }),
         false,
         {Pomodoro, Message, ScreenshotResult, FileDownloading}},
        {"hidden in full screen",
         With([](auto& s) {
             s.EnabledLiveActivities = {Media, FileDownloadResult};
             s.LiveActivitiesHiddenInFullscreen = {Media, FileDownloadResult, Pomodoro};
         }),
         true,
         {Pomodoro, Message, ScreenshotResult}},
        {"hidden only in full screen",
         With([](auto& s) { s.LiveActivitiesHiddenInFullscreen = {Media}; }),
         false,
         {Media, Pomodoro, Message, ScreenshotResult, BatteryVisualizer}},
    };
    for (const auto& [name, settings, fullscreen, expected] : cases) {
        ActiveLiveActivities set;
        set.SetSettings(settings);
        for (const LiveActivity activity : {Media, Pomodoro, Message, ScreenshotResult, FileDownloading,
                                            BatteryVisualizer, BluetoothDevice, Tray})
            set.Show(activity);
        EXPECT_EQ(set.VisibleOn(fullscreen), expected) << name;
    }
}

TEST(ActiveLiveActivities, HoldsBackAllButTimersUntilTheHoldEnds)
{
    ActiveLiveActivities set;
    for (const LiveActivity activity : {Media, BatteryVisualizer, TimerRunning})
        set.Show(activity);
    SignalCount changed(&set, &ActiveLiveActivities::Changed);

    // Removing the battery activity and starting the hold raise one signal together, not two.
    // Media disappears for 1.3 seconds from time 10, while the running timer remains visible.
    set.RemoveHoldingOthers(BatteryVisualizer, 1.3s, 10);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(set.IsHolding());
    EXPECT_DOUBLE_EQ(set.HoldEnd(), 11.3);
    EXPECT_EQ(set.Visible(), (LiveActivitySet{TimerRunning}));
    set.Advance(11.29);
    EXPECT_TRUE(set.IsHolding());
    // The end of the hold is inclusive: 11.29 still holds, 11.3 releases, and Media returns with a
    // single signal.
    set.Advance(11.3);
    EXPECT_FALSE(set.IsHolding());
    EXPECT_EQ(set.Visible(), (LiveActivitySet{Media, TimerRunning}));
    EXPECT_EQ(changed.count(), 2);

    // With only timers left there is nothing to hold, but the removal is still announced.
    set.Hide(Media);
    set.RemoveHoldingOthers(TimerRunning, 1.3s, 20);
    EXPECT_FALSE(set.IsHolding());
    EXPECT_EQ(set.HoldEnd(), 0);
    // Hiding Media raised the third signal and removing the timer the fourth. No hold was started,
    // so advancing the time later raises none.
    EXPECT_EQ(changed.count(), 4);
    set.Advance(100);
    EXPECT_EQ(changed.count(), 4);
}

TEST(LiveActivityArbiter, RanksByTierThenByTheTable)
{
    const LiveActivityContext defaults;
    // The context can move an activity up or remove it: a calendar or battery that is not allowed
    // is missing from the result rather than ranked last. An alert that is not urgent falls behind
    // the message and the timer but stays ahead of the results. Media given twice comes out once.
    const struct {
        const char* name;
        std::vector<LiveActivity> activities;
        LiveActivityContext context;
        std::vector<LiveActivity> expected;
    } cases[] = {
        {"pomodoro frontmost", {TimerRunning, Pomodoro, Media}, defaults, {Pomodoro, TimerRunning, Media}},
        {"timer frontmost", {Pomodoro, TimerRunning}, {.PomodoroFrontmost = false}, {TimerRunning, Pomodoro}},
        {"urgent alert",
         {ScreenshotResult, Media, AgentAlert},
         defaults,
         {AgentAlert, ScreenshotResult, Media}},
        {"alert in the spotlight",
         {FileDownloadResult, ScreenshotResult, AgentAlert, Message, TimerRunning},
         {.AgentAlertUrgent = false},
         {Message, TimerRunning, AgentAlert, ScreenshotResult, FileDownloadResult}},
        {"expired first", {Message, TimerExpired, Media, Media}, defaults, {TimerExpired, Message, Media}},
        {"calendar and battery not allowed",
         {Calendar, BatteryVisualizer, Media},
         {.CalendarAllowed = false, .BatteryAllowed = false},
         {Media}},
        {"announcing update",
         {UpdateAvailable, Media, Tray},
         {.UpdateAnnouncing = true},
         {UpdateAvailable, Media, Tray}},
        {"quiet update", {UpdateAvailable, Media, Tray}, defaults, {Media, UpdateAvailable, Tray}},
    };
    for (const auto& [name, activities, context, expected] : cases)
        EXPECT_EQ(LiveActivityArbiter::Ranked(activities, context), expected) << name;
    // A value such as 40, which matches no named activity, must still get a tier and an index, so
    // that ranking never fails on it.
    EXPECT_EQ(LiveActivityArbiter::Tier(LiveActivity(40), defaults), LiveActivityTier::Ambient);
    EXPECT_EQ(LiveActivityArbiter::OrderIndex(LiveActivity(40)), 18);
}

TEST(LiveActivityBubbleLayout, PicksTheFirstRunnerUpWithACompactView)
{
    const auto all = [](LiveActivity) { return true; };
    const auto onlyMedia = [](LiveActivity activity) { return activity == Media; };
    const std::vector<LiveActivity> one{Media};
    const std::vector<LiveActivity> ranked{TimerRunning, TimerExpired, Message, Media};
    // The first in the ranking is never a candidate, so a single activity leaves nothing to pick.
    EXPECT_EQ(LiveActivityBubbleLayout::Pick(one, all), std::nullopt);
    // TimerExpired is passed over even though the predicate accepts it, which makes Message the
    // first eligible runner-up.
    EXPECT_EQ(LiveActivityBubbleLayout::Pick(ranked, all), Message);
    EXPECT_EQ(LiveActivityBubbleLayout::Pick(ranked, onlyMedia), Media);
    EXPECT_EQ(LiveActivityBubbleLayout::Pick(ranked, [](LiveActivity) { return false; }), std::nullopt);
}
