/*
 * Drives the hub that ranks live activities: which one becomes primary, which goes into the
 * bubble, and which layers show an indicator. Most tests use the fixture's own hub, register
 * presenters with Present, raise activities through Active(), then read Stage or a layer. The last
 * test works through the feature's registration on the shared Instance() instead. Tests that start
 * a hub also stop it before they end.
 */
#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesFeature.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include "LiveActivityFixture.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

using enum LiveActivity;

class Center : public LiveActivityTest {};

} // namespace

TEST_F(Center, StagesOnlyActivitiesThatHaveAPresenter)
{
    // Changed is raised for activities without a presenter too: three Show calls give 3, the
    // registration makes it 4 and the replacement 5.
    SignalCount changed(&center_, &LiveActivityCenter::Changed);
    center_.Active().Show(Media);
    center_.Active().Show(Tray);
    center_.Active().Show(Calendar);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(center_.Stage(false).Primary);

    // Registering is enough to stage Media, because it was already shown; no second Show is
    // needed.
    StagePresenter& first = Present(Media);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(center_.Stage(false).Primary, Media);

    // A second presenter for the same activity replaces the first.
    StagePresenter& second = Present(Media);
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(center_.Presenter(Media), &second);
    EXPECT_NE(center_.Presenter(Media), &first);
    EXPECT_EQ(center_.Registered(), std::vector{Media});
}

TEST_F(Center, LetsPresentersShapeTheRankingAndPicksTheBubble)
{
    // This presenter keeps withdrawing for the rest of the test, so the battery stays out of the
    // later rankings although it remains shown.
    StagePresenter& battery = Present(BatteryVisualizer);
    center_.Active().Show(BatteryVisualizer);
    // Describe returns an altered copy of the context, and Stage asks for it anew on each call, so
    // no signal is needed after the function is set.
    battery.Describes = [](LiveActivityContext context) {
        context.BatteryAllowed = false;
        return context;
    };
    EXPECT_FALSE(center_.Stage(false).Primary) << "the battery presenter withdrew";

    Present(TimerRunning);
    StagePresenter& pomodoro = Present(Pomodoro);
    StagePresenter& media = Present(Media);
    // Only Media gets a compact view. With Pomodoro primary, the running timer is passed over for
    // the bubble and Media takes it, even though the timer outranks Media for the primary place.
    media.Compact = true;
    for (const LiveActivity activity : {TimerRunning, Pomodoro, Media})
        center_.Active().Show(activity);
    LiveActivityStage stage = center_.Stage(false);
    EXPECT_EQ(stage.Primary, Pomodoro);
    EXPECT_EQ(stage.Bubble, Media);

    // Giving up the front does not hide the pomodoro; it only lets the running timer rank before
    // it.
    pomodoro.Describes = [](LiveActivityContext context) {
        context.PomodoroFrontmost = false;
        return context;
    };
    EXPECT_EQ(center_.Stage(false).Primary, TimerRunning);

    // In full screen what the user hid there goes, the timers stay.
    center_.Active().SetSettings([] {
        LiveActivitiesSettings settings;
        settings.LiveActivitiesHiddenInFullscreen = {Media};
        return settings;
    }());
    // The argument says whether the display is in full screen. Media was the one activity with a
    // compact view, so hiding it leaves the bubble empty instead of moving another activity in.
    stage = center_.Stage(true);
    EXPECT_EQ(stage.Primary, TimerRunning);
    EXPECT_EQ(stage.Bubble, std::nullopt);
}

TEST_F(Center, LogsAFailingPresenterAndLeavesItsFlagAlone)
{
    LogCapture log;
    StagePresenter& alert = Present(AgentAlert);
    Present(Message);
    // The hub must catch this inside its ranking. One failing presenter may neither end the pass
    // for the others nor take its own activity out of it.
    alert.Describes = [](LiveActivityContext) -> LiveActivityContext { throw std::runtime_error("gone"); };
    center_.Active().Show(AgentAlert);
    // Message is shown last and still wins, so the order of the Show calls does not decide between
    // two urgent activities.
    center_.Active().Show(Message);
    EXPECT_EQ(center_.Stage(false).Primary, Message) << "both urgent: the message comes first in the table";
    EXPECT_TRUE(log.Contains("live activities: AgentAlert failed in Describe: gone"));
}

TEST_F(Center, ReleasesAHoldBackOnItsOwnTimer)
{
    center_.Start(std::make_unique<InMemoryLiveActivitySettings>());
    Present(Media);
    Present(BatteryVisualizer);
    center_.Active().Show(Media);
    center_.Active().Show(BatteryVisualizer);
    // Taking the battery away holds the remaining activities back for 50 ms. Media stays shown all
    // that time but is not staged until the hold ends.
    center_.Active().RemoveHoldingOthers(BatteryVisualizer, 50ms, center_.Clock());
    EXPECT_FALSE(center_.Stage(false).Primary);
    // The count starts after the removal, so the single signal expected below is the one raised
    // when the hold runs out, with no call from the test to cause it.
    SignalCount changed(&center_, &LiveActivityCenter::Changed);
    ASSERT_TRUE(WaitUntil([&] { return center_.Stage(false).Primary == Media; }));
    EXPECT_EQ(changed.count(), 1);
    center_.Stop();
}

TEST_F(Center, RoutesTheIndicatorToThePointersDisplayUnlessAskedForAll)
{
    // The factory is set before any indicator is shown, so the layers build the stage view and not
    // the real one.
    UseStageHud();
    // The pointer of the test desktop rests on the first display.
    IVorleHost& left = Window({0, 0, 100000, 100000});
    IVorleHost& right = Window({100000, 0, 200000, 100000});
    LiveActivityLayer& onLeft = Layer(left);
    LiveActivityLayer& onRight = Layer(right);
    // This goes straight to the layer and bypasses the hub's choice of display, so that the hub's
    // own indicator has an older one to clear elsewhere.
    onRight.ShowHud(HudIndicator::Of(HudKind::Volume, 0.3));

    center_.ShowHud(HudIndicator::Of(HudKind::Volume, 0.5));
    EXPECT_TRUE(onLeft.Hud().Current());
    EXPECT_FALSE(onRight.Hud().Current()) << "the earlier indicator on the other display went at once";
    EXPECT_TRUE(onLeft.Footprint().IsHud);
    EXPECT_FALSE(onRight.Footprint().IsHud);
}

TEST_F(Center, LeavesTheLayersAloneWhenReplacementIsOff)
{
    UseStageHud();
    TempFolder folder;
    auto store = SettingsStore::Load(folder.Path("settings.json"));
    // The update function receives the current settings and returns the changed copy to be stored,
    // so the fields it leaves alone keep their values.
    store->Update<LiveActivitiesSettings>("liveActivitiesSettings", [](LiveActivitiesSettings settings) {
        settings.EnableHUDReplacement = false;
        return settings;
    });
    // What a presenter took before the start reads the store from then on.
    const ILiveActivitySettingsSource& early = center_.Settings();
    center_.Start(std::make_unique<StoreLiveActivitySettings>(*store));
    EXPECT_FALSE(early.LiveActivities().EnableHUDReplacement);
    // The reference taken before Start must pass on the store's changes as well as its values, or
    // a presenter that subscribed early would miss them.
    SignalCount earlyChanged(&early, &ILiveActivitySettingsSource::Changed);
    LiveActivityLayer& layer = Layer(Window());
    center_.ShowHud(HudIndicator::Of(HudKind::Volume, 0.5));
    EXPECT_FALSE(layer.Hud().Current());

    // The hub follows the store: every layer shows the indicator once all screens are asked for.
    LiveActivityLayer& other = Layer(Window({5000, 0, 6000, 1000}));
    store->Update<LiveActivitiesSettings>("liveActivitiesSettings", [](LiveActivitiesSettings settings) {
        settings.EnableHUDReplacement = true;
        settings.HUDReplacementShouldShowInAllScreens = true;
        return settings;
    });
    // The second window starts at x = 5000, so with routing by pointer at most one of the two
    // layers would light up. Both do, since the hub reads the new settings without another Start.
    center_.ShowHud(HudIndicator::Of(HudKind::Brightness, 0.5));
    EXPECT_TRUE(layer.Hud().Current());
    EXPECT_TRUE(other.Hud().Current());
    EXPECT_GE(earlyChanged.count(), 1);
    EXPECT_TRUE(early.LiveActivities().EnableHUDReplacement);
    center_.Stop();
}

TEST_F(Center, KnowsWhichActivityIsHovered)
{
    Present(Media);
    center_.Active().Show(Media);
    LiveActivityLayer& layer = Layer(Window());
    EXPECT_FALSE(center_.IsHovered(Media));
    // IsHovered needs both a hovered layer and the activity as that layer's primary, which is why
    // Message stays false.
    layer.SetHovered(true);
    EXPECT_TRUE(center_.IsHovered(Media));
    EXPECT_FALSE(center_.IsHovered(Message));
    // The layer was never told that the pointer left. The answer changes because the hub no longer
    // looks at this layer.
    center_.RemoveLayer(layer);
    EXPECT_FALSE(center_.IsHovered(Media)) << "a removed layer counts no more";
    EXPECT_TRUE(center_.Layers().empty());
}

TEST(LiveActivitiesFeature, HandsTheOverlayItsLayersAndTheSettingsItsPanes)
{
    TempFolder folder;
    auto store = SettingsStore::Load(folder.Path("settings.json"));
    FeatureHost host(*store);
    // The feature object is a temporary and is gone after this statement, while the callbacks it
    // left in the host are called further down. They must not depend on it.
    LiveActivitiesFeature().Register(host);
    EXPECT_TRUE(host.ClosedLayer);
    EXPECT_TRUE(host.ClosedLayerRemoved);
    EXPECT_EQ(host.Started.size(), 1u);
    EXPECT_EQ(host.Stopped.size(), 1u);
    EXPECT_TRUE(host.Panes.contains(SettingsSection::LiveActivities));
    EXPECT_TRUE(host.Panes.contains(SettingsSection::Downloads));

    LogCapture log;
    host.Started.front()();
    EXPECT_TRUE(LiveActivityCenter::Instance().IsStarted());
    // The switches listed are the defaults of a store loaded from a new folder. The expected text
    // stops before the presenters, so registering another one does not break it.
    EXPECT_TRUE(
        log.Contains("live activities: started (enabled: True; on: Media, BatteryVisualizer, "
                     "UpdateAvailable, VideoDownloadResult, FileConversionResult; hud: True; presenters: "));
    StageWindow window(Desktop::Monitor{.DeviceName = "Display", .Bounds = {0, 0, 1920, 1080}});
    IClosedLayer* layer = host.ClosedLayer(window);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(LiveActivityCenter::Instance().Layers().size(), 1u);
    host.ClosedLayerRemoved(*layer);
    EXPECT_TRUE(LiveActivityCenter::Instance().Layers().empty());
    // ClosedLayerRemoved only makes the hub forget the layer. The caller owns it and deletes it
    // afterwards.
    delete layer;
    // The hub is shared by the whole process, so it is stopped here for the sake of tests that run
    // later.
    host.Stopped.front()();
    EXPECT_FALSE(LiveActivityCenter::Instance().IsStarted());
}
