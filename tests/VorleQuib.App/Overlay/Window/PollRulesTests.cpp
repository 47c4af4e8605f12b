#include "VorleQuib.App/Overlay/Window/Bud.h"
#include "VorleQuib.App/Overlay/Window/PollRules.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(EscapeWatch, APressThatGoesToATextFieldNeverClosesEvenWhenTheFieldLosesTheFocus)
{
    EscapeWatch watch;
    bool field = true;
    const auto focused = [&] { return field; };
    EXPECT_FALSE(watch.Sample(false, focused));
    EXPECT_FALSE(watch.Sample(true, focused));
    field = false;
    EXPECT_FALSE(watch.Sample(true, focused)) << "still the field's press";
    EXPECT_FALSE(watch.Sample(false, focused));
    // The next press, outside any field, closes at every poll while it is held.
    EXPECT_TRUE(watch.Sample(true, focused));
    EXPECT_TRUE(watch.Sample(true, focused));
}

TEST(EscapeWatch, APressAFeatureActedOnClosesNothingUntilReleased)
{
    EscapeWatch watch;
    const auto none = [] { return false; };
    watch.Sample(false, none);
    watch.Consume();
    EXPECT_FALSE(watch.Sample(true, none));
    EXPECT_FALSE(watch.Sample(true, none));
    watch.Sample(false, none);
    EXPECT_TRUE(watch.Sample(true, none));
}

TEST(PressWatch, OnlyAPressThatBeganOutsideClosesTheOpenPanel)
{
    const PollSample open{.Open = true, .Over = true, .Active = true};
    {
        // Begins inside and is dragged outside: stays open.
        PressWatch watch;
        EXPECT_EQ(watch.Decide({.Open = true, .Over = true, .ButtonDown = true}), PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = true}), PollAction::UpdatePointer);
    }
    {
        PressWatch watch;
        EXPECT_EQ(watch.Decide(open), PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = true}), PollAction::Close);
    }
    {
        // After the drag state changed, no press closes until every button was seen released.
        PressWatch watch;
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = true, .DragChanged = true}),
                  PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = false}), PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = true}), PollAction::Close);
    }
    {
        // A click outside that went down and up between two samples closes too; one on the panel does not,
        // nor does the release of a press that was seen held.
        PressWatch watch;
        EXPECT_EQ(watch.Decide({.Open = true, .Over = true, .Pressed = true}), PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .Pressed = false}), PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = true, .DragChanged = true}),
                  PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .Pressed = true}), PollAction::UpdatePointer);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .Pressed = true}), PollAction::Close);
        EXPECT_EQ(watch.Decide({.Open = false, .Over = false, .Pressed = true}), PollAction::UpdatePointer);
    }
    {
        // An open pop-up holds the panel and counts as hovering; its press is not the start of one outside.
        PressWatch watch;
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = true, .PopupOpen = true}),
                  PollAction::HoldHovered);
        EXPECT_EQ(watch.Decide({.Open = true, .Over = false, .ButtonDown = true}), PollAction::UpdatePointer);
    }
}

TEST(PressWatch, EscapeClosesOnlyAnOpenActivePanelWithoutABackdrop)
{
    const struct {
        PollSample sample;
        PollAction action;
    } cases[] = {
        {{.Open = true, .Over = true, .Escape = true, .Active = true}, PollAction::Close},
        {{.Open = true, .Over = true, .Escape = true, .Active = false}, PollAction::UpdatePointer},
        {{.Open = true, .Over = true, .Escape = true, .Active = true, .Backdrop = true},
         PollAction::UpdatePointer},
        {{.Open = false, .Over = true, .Escape = true, .Active = true}, PollAction::UpdatePointer},
    };
    for (const auto& [sample, action] : cases) {
        PressWatch watch;
        EXPECT_EQ(watch.Decide(sample), action) << sample.Open << sample.Active << sample.Backdrop;
    }
}

namespace {

/// Steps the bud in 1/120 s frames from `now` for `seconds`.
double Frames(Bud& bud, double now, double seconds)
{
    for (double t = 0; t < seconds; t += 1.0 / 120)
        bud.Step(now += 1.0 / 120, 1.0 / 120);
    return now;
}

} // namespace

TEST(Bud, ComesOutOfThePillFirstStretchingThenDetaching)
{
    Bud bud;
    const ClosedBubble bubble{.Width = 60, .Height = 30, .Gap = 8, .Top = 0};
    EXPECT_FALSE(bud.Rect(900, 120, 36).has_value());
    ASSERT_TRUE(bud.Want(true, bubble, true, 0, false));
    EXPECT_FALSE(bud.Want(true, bubble, true, 0, false)) << "the same wish starts nothing";

    double now = Frames(bud, 0, 0.3);
    auto rect = bud.Rect(900, 120, 36);
    ASSERT_TRUE(rect.has_value());
    EXPECT_LT(rect->left(), 1020) << "still inside the pill's end";
    EXPECT_GT(rect->right(), 1020);

    now = Frames(bud, now, 1.5);
    rect = bud.Rect(900, 120, 36);
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->left(), 1020 + Bud::Gap, 0.05) << "detached, one gap beside the pill";
    EXPECT_NEAR(rect->width(), 60, 0.1);
    const auto content = bud.ContentFor(bubble, 900, 120, 36, 0);
    ASSERT_TRUE(content.has_value());
    EXPECT_NEAR(content->Opacity, 1, 1e-6);

    // A pill taller than the bridge's limit draws the capsule without a bridge.
    QPainterPath pill;
    pill.addRect(900, -1, 120, 60);
    const QPainterPath tall = bud.WithBud(pill, 900, 120, 60);
    EXPECT_TRUE(tall.contains(QPointF(1020 + Bud::Gap + 10, rect->center().y())));
    EXPECT_FALSE(tall.contains(QPointF(1020 + Bud::Gap / 2, 28.5)));
}

TEST(Bud, WithAnimationsOffComesOutWithinAFifthOfASecond)
{
    Bud bud;
    const ClosedBubble bubble{.Width = 60, .Height = 30, .Gap = 8, .Top = 0};
    bud.Want(true, bubble, true, 0, true);
    Frames(bud, 0, 0.21);
    const auto rect = bud.Rect(900, 120, 36);
    ASSERT_TRUE(rect.has_value());
    EXPECT_NEAR(rect->left(), 1020 + Bud::Gap, 0.05);
}

TEST(Bud, RetractsTowardWhereThePillsEndWasWhenThePanelOpens)
{
    Bud bud;
    const ClosedBubble bubble{.Width = 60, .Height = 30, .Gap = 8, .Top = 0};
    bud.Want(true, bubble, true, 0, false);
    double now = Frames(bud, 0, 1.5);
    const auto out = bud.Rect(900, 120, 36);
    ASSERT_TRUE(out.has_value());
    // The panel opens: the pill grows, but the capsule shrinks back toward the old end.
    bud.Want(false, bubble, false, now, false);
    now = Frames(bud, now, 0.1);
    const auto going = bud.Rect(500, 920, 200);
    ASSERT_TRUE(going.has_value());
    EXPECT_NEAR(going->center().y(), out->center().y(), 1e-9);
    Frames(bud, now, 1.5);
    EXPECT_FALSE(bud.InPlay());
    EXPECT_FALSE(bud.Rect(500, 920, 200).has_value());
}
