/*
 * Checks how progress indicators use the shared animation clock and which pixels they paint. The
 * clock test changes state on live elements and reads the number of spinners after each change.
 * The painting tests lay an element out in a room of known size, render it into an image and
 * sample single points. Layout has to come first, because the image takes its size from the
 * laid-out element.
 */
#include "VorleQuib.Ui/Controls/ProgressBar.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Controls/SpinClock.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include "Fixtures.h"

#include <QPainter>

#include <numbers>

namespace VorleQuib {
namespace {

using Testing::Room;

// Calls paint directly, without a scene. The canvas starts transparent, so a pixel the element
// leaves alone keeps alpha 0, which the ring test relies on.
QImage Drawn(Element& element)
{
    QImage canvas(element.ActualSize().toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    element.paint(&painter, nullptr, nullptr);
    return canvas;
}

TEST(ProgressRing, SpinsOnTheSharedClockOnlyWhileSpinningAndShown)
{
    // Held by pointer so that the whole tree can be destroyed in mid-test and the clock read
    // afterwards.
    auto room = std::make_unique<Room>();
    auto& holder = room->Root->Add<Border>();
    auto& ring = holder.Set<ProgressRing>();
    auto& bar = room->Root->Add<ProgressBar>().Indeterminate();
    room->Layout();
    EXPECT_TRUE(SpinClock::IsRunning());
    EXPECT_EQ(SpinClock::Spinners(), 2);
    EXPECT_TRUE(ring.IsSelfAnimating());

    // An inactive ring, a determinate one and a hidden one (also by an ancestor) need no frames.
    ring.SetActive(false);
    EXPECT_FALSE(ring.IsSelfAnimating());
    // The one left is the bar.
    EXPECT_EQ(SpinClock::Spinners(), 1);
    ring.Active().Indeterminate(false);
    EXPECT_TRUE(ring.IsSelfAnimating()) << "an active ring counts, spinning or not";
    EXPECT_EQ(SpinClock::Spinners(), 1);
    ring.SetIndeterminate(true);
    holder.SetCollapsed(true);
    bar.SetCollapsed(true);
    EXPECT_EQ(SpinClock::Spinners(), 0);
    EXPECT_FALSE(SpinClock::IsRunning());
    // Collapsing leaves this true: it tells the element's own state, while the clock's count also
    // depends on being shown.
    EXPECT_TRUE(bar.IsSelfAnimating());

    holder.SetCollapsed(false);
    bar.SetCollapsed(false);
    EXPECT_EQ(SpinClock::Spinners(), 2);
    // Leaving the live tree, and dying, stop it.
    room->Root->Remove(bar);
    EXPECT_EQ(SpinClock::Spinners(), 1);
    room.reset();
    RunPendingEvents();
    EXPECT_EQ(SpinClock::Spinners(), 0);
    EXPECT_FALSE(SpinClock::IsRunning());
}

TEST(ProgressRing, DeterminateArcRunsClockwiseFromTheTop)
{
    // Points on the middle of a 40 by 40 ring of thickness 4, radius 18, by the hour.
    const auto at = [](double hour) {
        // Twelve hours make a full turn. Hour 3 gives a quarter turn and the point (38, 20); the
        // cosine is subtracted because y grows downwards.
        const double angle = hour / 12 * 2 * std::numbers::pi;
        return QPoint(int(std::lround(20 + 18 * std::sin(angle))), int(std::lround(20 - 18 * std::cos(angle))));
    };
    // A value of 30 ends at hour 3.6, so 3 is painted and 5 is empty; 75 ends at hour 9. A value
    // below the range paints like 0.
    const struct {
        double value;
        std::vector<double> painted;
        std::vector<double> empty;
    } cases[] = {
        {30, {1, 3}, {5, 6, 9, 11}}, {75, {1, 3, 6, 8.5}, {10, 11}}, {100, {0, 3, 6, 9, 11}, {}},
        {0, {}, {0, 3, 6, 9}},       {-5, {}, {0, 3, 6, 9}},
    };
    for (const auto& [value, painted, empty] : cases) {
        Room room({40, 40});
        auto& ring =
            room.Root->Add<ProgressRing>().Indeterminate(false).Value(value).Stroke(4).Foreground(Qt::red);
        room.Layout();
        const QImage drawn = Drawn(ring);
        for (double hour : painted)
            EXPECT_GT(qAlpha(drawn.pixel(at(hour))), 200) << value << " at " << hour;
        for (double hour : empty)
            EXPECT_EQ(qAlpha(drawn.pixel(at(hour))), 0) << value << " at " << hour;
    }
}

TEST(ProgressBar, FillsItsShareOfTheTrack)
{
    // 50 of 200 fills a quarter, up to x 25; the samples at 12 and 40 lie well clear of that edge.
    Room room({100, 4});
    auto& bar = room.Root->Add<ProgressBar>().Range(0, 200).Value(50).Foreground(Qt::red).Track(Qt::blue);
    room.Layout();
    const QImage drawn = Drawn(bar);
    EXPECT_EQ(QColor(drawn.pixel(12, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(drawn.pixel(40, 2)), QColor(Qt::blue));
    EXPECT_DOUBLE_EQ(bar.Fraction(), 0.25);
}

} // namespace
} // namespace VorleQuib
