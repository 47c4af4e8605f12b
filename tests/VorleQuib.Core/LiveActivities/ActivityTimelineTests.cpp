/*
 * Covers how long an announcement stays and how large it is. ActivityTimeline computes the phase
 * for a given moment, PhaseClock runs such a timeline in real time and signals each change, and
 * the wing layout turns a phase into a footprint. HudIndicatorState keeps its own deadline and is
 * moved on by explicit times, while HudRouting chooses which layers show an indicator.
 */
#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"
#include "VorleQuib.Core/LiveActivities/ActivityWingLayout.h"
#include "VorleQuib.Core/LiveActivities/HudIndicator.h"

#include "support/Support.h"

#include "support/SignalCount.h"

using namespace VorleQuib;

TEST(ActivityTimeline, PassesThroughItsPhases)
{
    // The compact phase begins at 3s and ends at 3 + 1.6 = 4.6s; at each boundary the later phase
    // already applies. The next change is given as a point on the timeline, not as the time
    // remaining.
    const ActivityTimeline announcement{.Start = 3s, .CompactDuration = 1.6s};
    // Without a compact duration the timeline goes straight from expanded to gone.
    const ActivityTimeline screenshot{.Start = 6s};
    // A sticky timeline stays compact for good, so no next change follows.
    const ActivityTimeline sticky{.Start = 3s, .Sticky = true};
    const struct {
        const char* name;
        ActivityTimeline timeline;
        Seconds at;
        ActivityPhase phase;
        std::optional<Seconds> next;
    } cases[] = {
        {"expanded", announcement, 0s, ActivityPhase::Expanded, 3s},
        {"compact at the start", announcement, 3s, ActivityPhase::Compact, 4.6s},
        {"gone", announcement, 4.6s, ActivityPhase::Gone, std::nullopt},
        {"no compact phase", screenshot, 6s, ActivityPhase::Gone, std::nullopt},
        {"sticky", sticky, 1000s, ActivityPhase::Compact, std::nullopt},
    };
    for (const auto& [name, timeline, at, phase, next] : cases) {
        EXPECT_EQ(timeline.PhaseAt(at), phase) << name;
        EXPECT_EQ(timeline.NextChangeAfter(at), next) << name;
    }
}

TEST(PhaseClock, RaisesEachChangeOnceAndStopsWhenNothingFollows)
{
    PhaseClock clock;
    SignalCount changed(&clock, &PhaseClock::PhaseChanged);
    EXPECT_EQ(clock.Phase(), ActivityPhase::Gone);

    clock.Start({.Start = 20ms, .CompactDuration = 20ms});
    EXPECT_EQ(changed.count(), 1);
    // The phase is already expanded, so starting over raises no signal.
    clock.Start({.Start = 20ms, .CompactDuration = 20ms});
    EXPECT_EQ(changed.count(), 1) << "restarted while expanded";
    ASSERT_TRUE(WaitUntil([&] { return clock.Phase() == ActivityPhase::Gone; }));
    // One signal each for expanded, compact and gone.
    EXPECT_EQ(changed.count(), 3);

    clock.Start({.Start = 10ms, .Sticky = true});
    ASSERT_TRUE(WaitUntil([&] { return clock.Phase() == ActivityPhase::Compact; }));
    // The new start adds expanded and compact, and being sticky the clock then rests there until
    // cancelled.
    EXPECT_EQ(changed.count(), 5);
    clock.Cancel();
    EXPECT_EQ(clock.Phase(), ActivityPhase::Gone);
    EXPECT_EQ(changed.count(), 5) << "cancelled silently";
}

TEST(ActivityWingLayout, SizesTheWingsByPhase)
{
    EXPECT_EQ(ActivityWingLayout::Bluetooth(ActivityPhase::Expanded, 32, 32), (ActivityFootprint{96, 66}));
    // In the compact phase the part below is what the second size exceeds the first by, 32 - 28 =
    // 4, and it stops at 0 when the first is larger.
    EXPECT_EQ(ActivityWingLayout::Bluetooth(ActivityPhase::Compact, 28, 32), (ActivityFootprint{35, 4}));
    EXPECT_EQ(ActivityWingLayout::Bluetooth(ActivityPhase::Compact, 40, 32), (ActivityFootprint{35, 0}));
    EXPECT_EQ(ActivityWingLayout::Battery(ActivityPhase::Expanded, 120), (ActivityFootprint{120, 0}));
    EXPECT_EQ(ActivityWingLayout::Battery(ActivityPhase::Gone, 120), (ActivityFootprint{}));
    EXPECT_EQ(ActivityWingLayout::BatteryExpandedWingWidth(10, 10), 84);
    EXPECT_EQ(ActivityWingLayout::BatteryExpandedWingWidth(60.2, 10), 106);
    EXPECT_EQ(ActivityWingLayout::BatteryExpandedWingWidth(10, 40.5), 97);
}

TEST(HudIndicatorState, AnnouncesNewIndicatorsAndExpiresAtTheDeadline)
{
    HudIndicatorState state;
    SignalCount changed(&state, &HudIndicatorState::Changed);
    state.Show(HudIndicator::Of(HudKind::Volume, 0.5), 10);
    // Showing an equal indicator raises no signal but still moves the deadline to one second after
    // this call, 11.5.
    state.Show(HudIndicator::Of(HudKind::Volume, 0.5), 10.5);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.Deadline(), 11.5);
    state.Advance(11.4);
    EXPECT_TRUE(state.Current());
    state.Advance(11.5);
    EXPECT_FALSE(state.Current());
    // Clearing an empty state is silent; the two signals are the first show and the expiry.
    state.Clear();
    EXPECT_EQ(changed.count(), 2);

    // Levels are limited to 0 to 1, NaN counts as 0, and 12.5 percent rounds up to 13.
    EXPECT_EQ(HudIndicator::Of(HudKind::Volume, 1.7).Percent(), 100);
    EXPECT_EQ(HudIndicator::Of(HudKind::Volume, NAN).Value(), 0);
    EXPECT_EQ(HudIndicator::Of(HudKind::Volume, 0.125).Percent(), 13);

    const std::vector<int> layers{1, 2};
    // The preferred layer is used when given, otherwise the first; the last argument selects all
    // layers regardless of preference.
    EXPECT_EQ(HudRouting::Targets(layers, std::optional(2), false), std::vector<int>{2});
    EXPECT_EQ(HudRouting::Targets(layers, std::optional<int>(), false), std::vector<int>{1});
    EXPECT_EQ(HudRouting::Targets(layers, std::optional(2), true), layers);
    EXPECT_TRUE(HudRouting::Targets(std::vector<int>{}, std::optional(2), true).empty());
}
