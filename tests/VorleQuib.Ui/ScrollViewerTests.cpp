#include "VorleQuib.Ui/Animation/MotionPreference.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include "Fixtures.h"

#include <QScopeGuard>

namespace VorleQuib {
namespace {

using Testing::Room;
using Testing::Window;

TEST(ScrollViewer, MeasuresContentFreelyAndHoldsTheViewWithinIt)
{
    Room room({100, 200});
    auto& viewer = room.Root->Add<ScrollViewer>().Height(100).VAlign(VerticalAlignment::Top);
    auto& list = viewer.Set<StackPanel>();
    list.Add<Border>().Height(150).Background(Qt::red);
    auto& lower = list.Add<Border>().Height(150).Background(Qt::blue);
    int changes = 0;
    viewer.ViewChanged.Add([&] { ++changes; });
    room.Layout();

    EXPECT_EQ(list.ActualSize(), QSizeF(100, 300));
    EXPECT_DOUBLE_EQ(viewer.ViewportHeight(), 100);
    EXPECT_DOUBLE_EQ(viewer.ScrollableHeight(), 200);
    // What lies beyond the viewport is cut off, for drawing and for the pointer.
    EXPECT_EQ(room.Tree.HitTest({50, 160}), nullptr);

    const struct {
        double asked;
        double offset;
        int changes;
    } cases[] = {{50, 50, 1}, {500, 200, 2}, {200, 200, 2}, {-20, 0, 3}, {0, 0, 3}};
    for (const auto& [asked, offset, count] : cases) {
        viewer.ChangeView(asked);
        EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), offset) << asked;
        EXPECT_DOUBLE_EQ(list.MapTo(&viewer, {}).y(), -offset) << asked;
        EXPECT_EQ(changes, count) << asked;
    }

    // Content added just before is measured first, so the view can go to its new end.
    list.Add<Border>().Height(200);
    viewer.ChangeView(1000);
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), 400);
    // Content without a brush is not hit; the viewer's own transparent background is.
    EXPECT_EQ(room.Tree.HitTest({50, 50}), &viewer);

    // Content that shrinks pulls the view back and says so.
    list.Remove(lower);
    list.Remove(*list.ChildAt(1));
    room.Layout();
    RunPendingEvents();
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), 50);
    EXPECT_EQ(changes, 5);
}

TEST(ScrollViewer, WheelScrollsAndPassesOnWhatItCannotUse)
{
    Window window(200, 200);
    auto& outer = window.Root.Add<ScrollViewer>();
    auto& column = outer.Set<StackPanel>();
    column.Add<Border>().Height(50);
    auto& inner = column.Add<ScrollViewer>().Height(100);
    inner.Set<Border>().Height(200);
    column.Add<Border>().Height(300);
    auto& sideways =
        window.Root.Add<ScrollViewer>().HorizontalScrolling(true).VerticalScrolling(false).Size(50, 20);
    sideways.HAlign(HorizontalAlignment::Right).VAlign(VerticalAlignment::Bottom);
    sideways.Set<Border>().Width(500);
    window.Layout();

    const QPointF overInner(100, 100);
    const struct {
        int notches;
        double inner;
        double outer;
    } steps[] = {
        {-1, 48, 0},
        {-3, 100, 0},
        // The inner viewer is at its end: the turn goes on to the outer one.
        {-1, 100, 48},
        {2, 4, 48},
    };
    for (const auto& [notches, innerOffset, outerOffset] : steps) {
        window.Wheel(overInner - QPointF(0, outer.VerticalOffset()), notches);
        EXPECT_DOUBLE_EQ(inner.VerticalOffset(), innerOffset) << notches;
        EXPECT_DOUBLE_EQ(outer.VerticalOffset(), outerOffset) << notches;
    }

    // A viewer that only scrolls sideways takes the vertical wheel sideways.
    window.Wheel({180, 190}, -2);
    EXPECT_DOUBLE_EQ(sideways.HorizontalOffset(), 96);
    EXPECT_DOUBLE_EQ(outer.VerticalOffset(), 48);
}

/// A viewer that glides 120 a notch over content 1000 high.
struct GlidingViewer {
    Window window{200, 200};
    ScrollViewer& viewer = window.Root.Add<ScrollViewer>();

    GlidingViewer()
    {
        viewer.SetWheelStep(120);
        viewer.SetGlidesOnWheel(true);
        viewer.Set<Border>().Height(1000);
        window.Layout();
    }
};

TEST(ScrollViewer, AGlidingViewerEndsWhereItsNotchesAddUpAndStopsGlidingWhenMovedOtherwise)
{
    GlidingViewer gliding;
    auto& [window, viewer] = gliding;

    window.Wheel({100, 100}, -1);
    EXPECT_LT(viewer.VerticalOffset(), 120) << "on its way, not there at once";
    window.Wheel({100, 100}, -2);
    EXPECT_DOUBLE_EQ(viewer.GlideTarget().y(), 360);
    ASSERT_TRUE(WaitUntil([&] { return viewer.VerticalOffset() == 360; }));

    // Near the end a notch goes no further than the content.
    window.Wheel({100, 100}, -6);
    EXPECT_DOUBLE_EQ(viewer.GlideTarget().y(), 800);
    viewer.ChangeView(50);
    EXPECT_DOUBLE_EQ(viewer.GlideTarget().y(), 50);
    RunPendingEvents();
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), 50) << "the glide ended";
}

TEST(ScrollViewer, WithAnimationsOffANotchMovesTheViewAtOnce)
{
    GlidingViewer gliding;
    auto& [window, viewer] = gliding;
    bool reduced = false;
    MotionPreference::SetReducedWhen([&] { return reduced; });
    const auto restore = qScopeGuard([] { MotionPreference::SetReducedWhen({}); });

    window.Wheel({100, 100}, -1);
    EXPECT_LT(viewer.VerticalOffset(), 120) << "gliding while animations are on";

    // Turned off during a glide, the next notch goes on from where the glide was going, at once.
    reduced = true;
    window.Wheel({100, 100}, -1);
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), 240);
    EXPECT_DOUBLE_EQ(viewer.GlideTarget().y(), 240);
    const struct {
        int notches;
        double offset;
    } steps[] = {{-2, 480}, {-6, 800}, {3, 440}};
    for (const auto& [notches, offset] : steps) {
        window.Wheel({100, 100}, notches);
        EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), offset) << notches;
    }
    RunPendingEvents();
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), 440);
}

TEST(ScrollViewer, OverlayBarShowsUnderThePointerAndDragsTheView)
{
    Window window(200, 200);
    auto& viewer = window.Root.Add<ScrollViewer>();
    viewer.Set<Border>().Height(800).Background(Qt::darkGray);
    auto& fits =
        window.Root.Add<ScrollViewer>().Size(40, 40).Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    fits.Set<Border>().Height(20);
    window.Layout();
    OverlayScrollBar& bar = viewer.VerticalBar();
    EXPECT_FALSE(bar.IsShown());

    window.Move({100, 100});
    EXPECT_TRUE(bar.IsShown());
    // 200 of 800 shown: a thumb of 50 on a track of 200, 150 of travel for 600 of content.
    EXPECT_DOUBLE_EQ(bar.ThumbRect().height(), 50);

    const double x = 200 - OverlayScrollBar::Breadth / 2;
    window.Move({x, 25});
    window.Press({x, 25});
    window.Move({x, 100}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), 300);
    // The drag holds on while the pointer leaves the viewer.
    window.Move({100, 400}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), 600);
    EXPECT_TRUE(bar.IsShown());
    window.Release({100, 400});
    EXPECT_FALSE(bar.IsShown());

    // A press on the track beside the thumb brings the thumb there.
    window.Move({x, 40});
    window.Press({x, 40});
    window.Release({x, 40});
    EXPECT_DOUBLE_EQ(viewer.VerticalOffset(), (40 - 25) / 150.0 * 600);

    // Content that fits shows no bar.
    window.Move({20, 20});
    EXPECT_FALSE(fits.VerticalBar().IsShown());
    EXPECT_FALSE(bar.IsShown()) << "the pointer is over the other viewer, which lies on top";
}

} // namespace
} // namespace VorleQuib
