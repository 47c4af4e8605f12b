/*
 * Checks how a change of shape is classified, which springs are planned for it and how the content
 * is revealed along the way. `Between` turns two states into a transition, `Plan` turns that
 * transition, the settings and the target width into curves, and the resulting look maps progress
 * to opacity, scale and blur.
 */
#include "VorleQuib.Core/Overlay/IslandMotion.h"
#include "VorleQuib.Core/Overlay/VorleSprings.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(IslandMotion, ClassifiesEachChangeOfTheShape)
{
    using enum IslandTransition;
    const IslandState rest{}, hovered{.Hovered = true}, pressed{.Pressed = true, .Hovered = true};
    const IslandState open{.Open = true, .Hovered = true}, gone{.Gone = true};
    // The state being left matters as much as the one entered: `open` is reached as PressExpand,
    // Expand or AppearExpand depending on `was`. Leaving the cut-out counts as Resize, while
    // leaving the pill is a Dismiss because it goes away.
    const struct {
        IslandState was, is;
        IslandTransition expected;
        const char* what;
    } cases[] = {
        {pressed, open, PressExpand, "a click opens"},
        {open, open, Expand, "switching workspaces"},
        {hovered, open, Expand, "hover opens"},
        {gone, open, AppearExpand, "a shortcut opens the hidden pill"},
        {open, rest, Collapse, "closing"},
        {open, gone, Dismiss, "closing the pill"},
        {hovered, gone, Dismiss, "leaving the pill"},
        {hovered, pressed, Press, "a press"},
        {pressed, hovered, Release, "a press released outside"},
        {gone, hovered, Appear, "the pill drops"},
        {rest, hovered, Appear, "entering"},
        {hovered, hovered, Resize, "a sample that changes nothing"},
        {hovered, rest, Resize, "leaving the cut-out"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IslandMotion::Between(c.was, c.is), c.expected) << c.what;
}

TEST(IslandMotion, PlansOpeningAndClosingAtTheOpenSpeed)
{
    GeneralSettings settings;
    settings.VorleOpenSpeed = VorleOpenSpeed::Slowest;
    const IslandPlan expand = IslandMotion::Plan(IslandTransition::Expand, settings, false, 1024);
    // Slowest divides times by 0.65, so the response becomes about 0.795 and the delay about
    // 0.108. Damping is not a time and stays as it is.
    EXPECT_DOUBLE_EQ(std::get<SpringMotion>(expand.Width).Response, 0.517 / 0.65);
    EXPECT_DOUBLE_EQ(std::get<SpringMotion>(expand.Height).DampingFraction, 0.825);
    EXPECT_DOUBLE_EQ(expand.Content.Delay, 0.07 / 0.65);
    EXPECT_EQ(expand.Shadow, Motion(SpringMotion{0.36, 1.0}));
    EXPECT_EQ(expand.Look, (IslandContentLook{8, 0.9, 1.2}));
    EXPECT_FALSE(expand.Via);

    // A press ignores the open speed.
    const IslandPlan press = IslandMotion::Plan(IslandTransition::Press, settings, false, 192);
    EXPECT_EQ(press.Width, Motion(SpringMotion{0.803, 0.641}));
    EXPECT_EQ(press.Shadow, Motion(SpringMotion{0.507, 0.839}));

    // A width of 400 would normally earn a detour through the handle; reduced motion removes it
    // along with the delay.
    const IslandPlan reduced = IslandMotion::Plan(IslandTransition::Collapse, settings, true, 400);
    EXPECT_EQ(reduced.Width, Motion(VorleSprings::Reduced));
    EXPECT_EQ(reduced.Content, (DelayedMotion{VorleSprings::Reduced, 0}));
    EXPECT_FALSE(reduced.Via);
}

TEST(IslandMotion, ACollapseOntoALiveActivityDrawsInToTheHandleFirst)
{
    const GeneralSettings settings;
    // The detour needs a shape clearly wider than the 184 handle: 185.5 gets one, 185 does not.
    const IslandPlan wide = IslandMotion::Plan(IslandTransition::Collapse, settings, false, 185.5);
    ASSERT_TRUE(wide.Via);
    EXPECT_EQ(*wide.Via, (IslandVia{184, 0.311, SpringMotion{0.447, 1.0}, 1.4}));
    EXPECT_FALSE(IslandMotion::Plan(IslandTransition::Collapse, settings, false, 185).Via);
    EXPECT_FALSE(IslandMotion::Plan(IslandTransition::Dismiss, settings, false, 400).Via);
}

TEST(IslandContentLook, RevealsTheContent)
{
    const IslandContentLook look{8, 0.9, 1.2};
    EXPECT_EQ(look.At(0, false), (QuibRevealState{0, 0.9, 0, 8}));
    EXPECT_EQ(look.At(1, false), (QuibRevealState{1, 1, 0, 0}));
    EXPECT_EQ(look.At(2, false), (QuibRevealState{1, 1, 0, 0}));
    const QuibRevealState half = look.At(0.5, false);
    // Opacity follows progress to the power 1.2, about 0.435 here, while scale and blur run
    // straight between their ends.
    EXPECT_NEAR(half.Opacity, std::pow(0.5, 1.2), 1e-12);
    EXPECT_NEAR(half.Scale, 0.95, 1e-12);
    EXPECT_NEAR(half.Blur, 4, 1e-12);
    EXPECT_EQ(look.At(0.5, true), (QuibRevealState{0.5, 1, 0, 0}));
    // `std::pow(0, 0)` is 1, yet content at clamped progress 0 must stay hidden.
    EXPECT_EQ((IslandContentLook{8, 0.9, 0}.At(-1, false)), (QuibRevealState{0, 1, 0, 0}));
}
