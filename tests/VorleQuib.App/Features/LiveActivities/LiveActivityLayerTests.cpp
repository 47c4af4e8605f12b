/*
 * Tests a single layer: how it turns the hub's ranking into views around the closed shape, a
 * bubble beside it and answers to clicks, hover and the keyboard. The tests change the hub or a
 * presenter and then read the layer's footprint, the places of its elements, the presenter's
 * counters and the log. Two themes recur: views are built no more often than needed, and a failing
 * presenter or a passing indicator gives way to the right activity.
 */
#include "LiveActivityFixture.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivityLayer.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

using enum LiveActivity;

// Within this class its own name hides the base method Layer, so the tests have to call it as
// LiveActivityTest::Layer.
class Layer : public LiveActivityTest {
protected:
    QPointF At(const Element& element) const { return element.CanvasPosition(); }
    QSizeF SizeOf(const Element& element) const { return {element.Width(), element.Height()}; }
};

} // namespace

TEST_F(Layer, ShowsNothingAndSaysSoWhenNoActivityIsVisible)
{
    LogCapture log;
    StagePresenter& media = Present(Media);
    center_.Active().Show(Media);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window());
    EXPECT_EQ(layer.Footprint().Wing, 40);
    center_.Active().Hide(Media);
    EXPECT_TRUE(layer.Footprint().IsEmpty());
    EXPECT_EQ(layer.Footprint(), ClosedFootprint{});
    // With no wings or card the layer falls back to the size of the closed shape.
    EXPECT_EQ(layer.Width(), 185);
    EXPECT_EQ(layer.Height(), 32);
    EXPECT_TRUE(layer.BubbleView()->IsCollapsed());
    // The layer is made after Show, so Media's line comes first and this one follows the Hide. A
    // count of 1 for each means that layouts in between do not repeat them.
    EXPECT_EQ(log.Count("live activity on 0: none (up: ; presenter: False; fullscreen: False)"), 1);
    EXPECT_EQ(log.Count("live activity on 0: Media (up: Media; presenter: True; fullscreen: False)"), 1);
    EXPECT_EQ(media.Made, 1);
}

TEST_F(Layer, PlacesTheWingsBesideTheShapeAndTheCardUnderIt)
{
    StagePresenter& media = Present(Media);
    media.Size = {50, 40};
    center_.Active().Show(Media);
    // The shape is 28 high on purpose, below the lowest row, so the results show the row being
    // raised to 32.
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window(), 185, 28);
    int footprints = 0;
    layer.FootprintChanged.Add([&] { ++footprints; });

    const ClosedFootprint footprint = layer.Footprint();
    EXPECT_EQ(footprint.Wing, 50);
    EXPECT_EQ(footprint.Row, 32) << "a row is never lower than 32";
    EXPECT_EQ(footprint.Card, 40);
    EXPECT_FALSE(footprint.IsHud);
    // Both wings count towards the width, 185 + 2 * 50 = 285, and the card towards the height, 32
    // + 40 = 72.
    EXPECT_EQ(layer.Width(), 285);
    EXPECT_EQ(layer.Height(), 72);
    const LiveActivityViews& views = *media.Last;
    EXPECT_EQ(At(*views.LeftWing), QPointF(0, 0));
    EXPECT_EQ(SizeOf(*views.LeftWing), QSizeF(50, 32));
    // The right wing starts where the shape ends: 50 + 185 = 235.
    EXPECT_EQ(At(*views.RightWing), QPointF(235, 0));
    EXPECT_EQ(At(*views.Card), QPointF(0, 32));
    EXPECT_EQ(SizeOf(*views.Card), QSizeF(285, 40));
    ASSERT_FALSE(media.Updates.empty());
    // The views are told the raised row of 32, not the shape's own 28.
    EXPECT_EQ(media.Updates.back(), (ClosedPill{185, 32, false}));

    // The same size again lays nothing out; views are made once for each time the activity is primary.
    const std::size_t updates = media.Updates.size();
    layer.Arrange(185, 28);
    // NAN never equals itself, so a plain comparison would see a new size each time. The first of
    // these two calls lays out once, the second must not.
    layer.Arrange(NAN, NAN);
    layer.Arrange(NAN, NAN);
    EXPECT_EQ(media.Updates.size(), updates + 1);
    layer.Arrange(185, 28);
    // Invalidate forces a new layout but keeps the views, since Media has been primary throughout.
    center_.Invalidate();
    EXPECT_EQ(media.Made, 1);
    EXPECT_EQ(footprints, 0) << "the shape's size changed, the room asked for did not";
}

TEST_F(Layer, PutsTheRunnerUpInTheBubbleSizedByTheStyle)
{
    Present(TimerRunning);
    StagePresenter& media = Present(Media);
    media.Compact = true;
    StagePresenter& expired = Present(TimerExpired);
    expired.Compact = true;
    center_.Active().Show(TimerRunning);
    center_.Active().Show(Media);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window(), 185, 32);

    EXPECT_EQ(layer.Primary(), TimerRunning);
    EXPECT_EQ(layer.BubbleActivity(), Media);
    // The bubble is 28 high in a row of 32, so a top of 2 centres it: (32 - 28) / 2. The factors
    // give a width of 31.36, a gap of 12.8 and a compact view of 19.04.
    ClosedBubble bubble = layer.Footprint().Bubble;
    EXPECT_NEAR(bubble.Width, 1.12 * 28, 1e-9);
    EXPECT_EQ(bubble.Height, 28);
    EXPECT_NEAR(bubble.Gap, 0.4 * 32, 1e-9);
    EXPECT_EQ(bubble.Top, 2);
    EXPECT_NEAR(media.CompactSize, 0.68 * 28, 1e-9);
    EXPECT_FALSE(layer.BubbleView()->IsCollapsed());

    // The capsule style has measures of its own, and the compact view is asked for again at the
    // new size of 22.
    layer.SetIsland(true);
    bubble = layer.Footprint().Bubble;
    EXPECT_EQ(bubble.Width, 36.85);
    EXPECT_EQ(bubble.Gap, 7.82);
    EXPECT_EQ(bubble.Top, -1);
    EXPECT_EQ(media.CompactSize, 22);

    // An expired timer is the primary, never the bubble; alone it leaves no bubble.
    center_.Active().Show(TimerExpired);
    EXPECT_EQ(layer.Primary(), TimerExpired);
    EXPECT_EQ(layer.BubbleActivity(), Media) << "the running timer has no compact view";
    // The expired timer has a compact view as well, but the primary is not repeated as its own
    // bubble.
    center_.Active().Hide(TimerRunning);
    center_.Active().Hide(Media);
    EXPECT_EQ(layer.Footprint().Bubble.Width, 0);
    EXPECT_EQ(layer.BubbleActivity(), std::nullopt);
}

TEST_F(Layer, LetsACardStandAloneUnderTheCapsule)
{
    StagePresenter& alert = Present(AgentAlert);
    alert.Size = {60, 90};
    alert.Alone = true;
    alert.Compact = true;
    StagePresenter& media = Present(Media);
    media.Compact = true;
    center_.Active().Show(AgentAlert);
    center_.Active().Show(Media);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window());
    EXPECT_EQ(layer.Footprint().Row, 32) << "the cut-out never lets a card stand alone";

    // Standing alone needs the capsule style as well as the presenter's consent; the same
    // presenter had a full row until here.
    layer.SetIsland(true);
    const ClosedFootprint footprint = layer.Footprint();
    // The row shrinks to a gap of 8 above the card. The footprint counts that gap into the card, 8
    // + 90 = 98, while the card element itself stays 90 high and starts at 8.
    EXPECT_EQ(footprint.Row, 8);
    EXPECT_EQ(footprint.Card, 98);
    // Media is up and has a compact view, yet a card standing alone leaves no bubble.
    EXPECT_EQ(footprint.Bubble.Width, 0);
    const LiveActivityViews& views = *alert.Last;
    EXPECT_EQ(SizeOf(*views.LeftWing), QSizeF(0, 0));
    EXPECT_EQ(At(*views.Card), QPointF(0, 8));
    // The wings have no size now, but their room still widens the card: 185 + 2 * 60 = 305.
    EXPECT_EQ(SizeOf(*views.Card), QSizeF(185 + 120, 90));

    // Without a card there is nothing to stand alone.
    alert.Size = {60, 0};
    center_.Invalidate();
    EXPECT_EQ(layer.Footprint().Row, 32);
}

TEST_F(Layer, RebuildsEverythingWhenTheStyleChanges)
{
    LogCapture log;
    StagePresenter& media = Present(Media);
    center_.Active().Show(Media);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window());
    layer.SetIsland(true);
    // Setting the style it already has must do nothing: two builds and two log lines are one for
    // each style, not one for each call.
    layer.SetIsland(true);
    EXPECT_EQ(media.Made, 2);
    EXPECT_EQ(log.Count("live activity on 0: Media"), 2);
    EXPECT_TRUE(layer.Row().Island);
}

TEST_F(Layer, AnswersClicksHoverAndTheKeyboardThroughThePrimary)
{
    StagePresenter& message = Present(Message);
    int opened = 0, clicked = 0;
    message.Fill = [&](LiveActivityViews& views) {
        views.Click = [&] { ++clicked; };
        views.Open = [&](IVorleHost&) { ++opened; };
        views.HoverIsControl = true;
    };
    message.Keyboard = true;
    message.Hover = true;
    // Differs from Hover on purpose, so the test can tell OwnsHover, the standing answer, from
    // ClaimHover, the one given when the pointer arrives.
    message.Claim = false;
    center_.Active().Show(Message);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window());

    EXPECT_TRUE(layer.ClaimsClick());
    EXPECT_TRUE(layer.WantsKeyboard());
    EXPECT_TRUE(layer.OwnsHover());
    EXPECT_FALSE(layer.ClaimHover()) << "asked at the moment of hovering";
    // HoverIsControl counts only while the layer is hovered, so this is false before SetHovered
    // and true after it.
    EXPECT_FALSE(layer.PointerOverControl());
    SignalCount changed(&center_, &LiveActivityCenter::Changed);
    layer.SetHovered(true);
    EXPECT_TRUE(layer.PointerOverControl());
    EXPECT_EQ(changed.count(), 1) << "hovering re-lays out every layer";

    TapArgs tap;
    layer.Tapped.Raise(tap);
    EXPECT_TRUE(tap.Handled);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(clicked, 0) << "Open wins over Click";

    // With interaction off the activity keeps the keyboard but takes no clicks or hover.
    TempFolder folder;
    auto store = SettingsStore::Load(folder.Path("settings.json"));
    store->Update<LiveActivitiesSettings>("liveActivitiesSettings", [](LiveActivitiesSettings settings) {
        settings.Interactive = false;
        return settings;
    });
    // Starting the hub brings in the new settings while the layer already exists. The layer has to
    // follow them without being created again.
    center_.Start(std::make_unique<StoreLiveActivitySettings>(*store));
    TapArgs ignored;
    layer.Tapped.Raise(ignored);
    EXPECT_FALSE(ignored.Handled);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(layer.ClaimsClick());
    EXPECT_FALSE(layer.OwnsHover());
    EXPECT_TRUE(layer.WantsKeyboard());
    center_.Stop();
}

TEST_F(Layer, DefaultsOfAPlainPresenterGiveNoExtras)
{
    StagePresenter& media = Present(Media);
    media.Fill = [](LiveActivityViews& views) {
        // The borders exist by the time Fill runs, so each is deleted before its pointer is
        // cleared. The layer then has to cope with views that have no elements at all.
        for (Element** element : {&views.LeftWing, &views.RightWing, &views.Card}) {
            delete *element;
            *element = nullptr;
        }
    };
    center_.Active().Show(Media);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window());
    // The room comes from the presenter's Footprint, not from measuring the views, hence 40 with
    // nothing in it.
    EXPECT_EQ(layer.Footprint().Wing, 40) << "nothing placed, the room still reserved";
    EXPECT_FALSE(layer.ClaimsClick());
    EXPECT_FALSE(layer.WantsKeyboard());
    EXPECT_FALSE(layer.OwnsHover());
    EXPECT_FALSE(layer.ClaimHover());
    EXPECT_TRUE(layer.Children().empty());
}

TEST_F(Layer, SkipsAFailingPresenterUntilItsActivityComesBack)
{
    // Pairs the log line expected from a failure with the switch that turns that failure on and
    // off.
    struct Case {
        const char* Line;
        void (*Break)(StagePresenter&, bool);
    };
    const Case cases[] = {
        {"live activities: Media failed in CreateViews: no views",
         [](StagePresenter& p, bool on) { p.ViewsThrow = on; }},
        {"live activities: Media failed in Footprint: no room",
         [](StagePresenter& p, bool on) { p.Throws = on; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        // Each case gets its own hub, so a failure remembered in the first cannot influence the
        // second.
        LiveActivityCenter center;
        LogCapture log;
        auto owned = std::make_unique<StagePresenter>();
        StagePresenter& media = *owned;
        center.Register(Media, std::move(owned));
        auto update = std::make_unique<StagePresenter>();
        // Differs from the default wing of 40, so the footprint tells whose presenter answered.
        update->Size = {55, 0};
        center.Register(UpdateAvailable, std::move(update));
        // Broken before the layer exists, so the very first layout runs into the failure.
        c.Break(media, true);
        center.Active().Show(UpdateAvailable);
        center.Active().Show(Media);
        StageWindow window(Desktop::Monitor{.DeviceName = "Display", .Bounds = {0, 0, 1920, 1080}});
        LiveActivityLayer* layer = center.CreateLayer(window);
        room_.Root->Insert(*layer);
        layer->Arrange(185, 32);

        // The next activity takes its place at once, and the failure is not tried again.
        EXPECT_EQ(layer->Primary(), UpdateAvailable);
        EXPECT_EQ(layer->Footprint().Wing, 55);
        for (int i = 0; i < 5; ++i)
            center.Invalidate();
        // Lets queued work run as well, so a retry put off until later would show in the counts
        // below.
        QCoreApplication::processEvents();
        EXPECT_EQ(layer->Primary(), UpdateAvailable);
        EXPECT_EQ(log.Count(c.Line), 1);
        // Media is still announced once, because it was chosen before its presenter failed; the
        // later layouts must not choose it again.
        EXPECT_EQ(
            log.Count("live activity on 0: Media (up: Media, UpdateAvailable; presenter: True; fullscreen: "
                      "False)"),
            1);

        // Once it leaves and comes back, it is asked again.
        c.Break(media, false);
        center.Active().Hide(Media);
        center.Active().Show(Media);
        EXPECT_EQ(layer->Primary(), Media);
        EXPECT_EQ(layer->Footprint().Wing, 40);
        // The layer goes before the window and the hub it was made with, which leave scope right
        // after.
        delete layer;
    }
}

TEST_F(Layer, AsksThePointerOnlyWhenItCanBeRead)
{
    const PixelRect display{0, 0, 1920, 1080};
    EXPECT_TRUE(LiveActivityLayer::PointerWithin(PixelPoint{0, 0}, display));
    // The right edge is outside: a display 1920 wide holds x from 0 to 1919.
    EXPECT_FALSE(LiveActivityLayer::PointerWithin(PixelPoint{1920, 5}, display));
    // A failed query used to read as (0, 0), on the first display.
    EXPECT_FALSE(LiveActivityLayer::PointerWithin(std::nullopt, display));
}

TEST_F(Layer, ShowsTheIndicatorInPlaceOfTheActivityForASecond)
{
    UseStageHud();
    StagePresenter& media = Present(Media);
    int opened = 0;
    media.Fill = [&](LiveActivityViews& views) { views.Open = [&](IVorleHost&) { ++opened; }; };
    media.Keyboard = true;
    center_.Active().Show(Media);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window());
    int footprints = 0;
    layer.FootprintChanged.Add([&] { ++footprints; });

    layer.ShowHud(HudIndicator::Of(HudKind::Volume, 0.5625));
    ASSERT_NE(layer.HudView(), nullptr);
    // The cast holds because the factory set by UseStageHud makes nothing but StageHudView. The
    // reference must not be used once the indicator has gone.
    auto& hud = static_cast<StageHudView&>(*layer.HudView());
    EXPECT_EQ(hud.Updates, 1);
    // The indicator takes the primary's place, so Media's click handler and its wish for the
    // keyboard go unanswered although Media is still shown.
    EXPECT_EQ(layer.Primary(), std::nullopt);
    const ClosedFootprint footprint = layer.Footprint();
    EXPECT_TRUE(footprint.IsHud);
    EXPECT_EQ(footprint.Wing, 69.5);
    // The stage view's classic answer for this row: 95 - 32 = 63.
    EXPECT_EQ(footprint.Card, 63);
    EXPECT_FALSE(layer.ClaimsClick());
    EXPECT_FALSE(layer.WantsKeyboard());
    EXPECT_FALSE(layer.PointerOverControl());
    TapArgs tap;
    layer.Tapped.Raise(tap);
    EXPECT_EQ(opened, 0);

    // The same level again pulses without a new layout.
    layer.ShowHud(HudIndicator::Of(HudKind::Volume, 0.5625));
    EXPECT_EQ(hud.Pulses, 1);
    EXPECT_EQ(hud.Updates, 1);
    // Only the first indicator changed the footprint; the pulse needs no more room.
    EXPECT_EQ(footprints, 1);

    // The 5 s are only an upper limit; the wait ends as soon as Media is back.
    ASSERT_TRUE(WaitUntil([&] { return layer.Primary() == Media; }, 5s));
    EXPECT_FALSE(layer.Footprint().IsHud);
    EXPECT_EQ(layer.HudView(), nullptr);
    EXPECT_EQ(media.Made, 2) << "the activity's views are made anew";
}

TEST_F(Layer, AViewThatAsksForALayoutAsItGoesLetsTheNextBeBuiltOnce)
{
    // The media views count their unloading as the pointer leaving, which asks the hub for a new layout.
    StagePresenter& media = Present(Media);
    // Unloaded is raised while the layer is swapping views, so Invalidate asks for a layout in the
    // middle of another. That inner request must not build or log the timer a second time.
    media.Fill = [this](LiveActivityViews& views) {
        views.LeftWing->Unloaded.Add([this] { center_.Invalidate(); });
    };
    StagePresenter& timer = Present(TimerRunning);
    center_.Active().Show(Media);
    LiveActivityLayer& layer = LiveActivityTest::Layer(Window());
    // Captured after the layer was made, so only the switch to the timer is counted.
    LogCapture log;

    center_.Active().Show(TimerRunning);
    EXPECT_EQ(layer.Primary(), TimerRunning);
    EXPECT_EQ(timer.Made, 1);
    EXPECT_EQ(log.Count("live activity on 0: TimerRunning"), 1);
}
