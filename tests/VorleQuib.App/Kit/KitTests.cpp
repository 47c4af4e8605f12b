/*
 * Checks the small drawing and input parts of the widget kit by their numbers: colours, outlines,
 * bar widths, arc points and drag fractions. Animated parts are stepped with times supplied by the
 * test, so no test waits for real frames. Parts that depend on layout are put in a live tree or
 * room and laid out again after a change before they are measured. Tables of cases cover the usual
 * values together with the ends of each range.
 */
#include "VorleQuib.App/Kit/ArcRing.h"
#include "VorleQuib.App/Kit/SeekTrack.h"
#include "VorleQuib.App/Kit/ValueBar.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Kit/WidgetParts.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Outlines.h"

#include "VorleQuib.Core/Diagnostics/FrameClock.h"

#include "support/Support.h"

#include <numbers>

namespace VorleQuib {
namespace {

/// Steps the shared springs with a clock of the test's own until they rest.
bool SettleSprings()
{
    std::int64_t now = FrameClock::Now();
    for (int i = 0; i < 600 && Animator::IsRunning(); ++i)
        Animator::OnFrame(now += 166'667);
    return !Animator::IsRunning();
}

// Compares each axis on its own with a tolerance of 0.001, since curve points come out of
// floating-point arithmetic.
bool Near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3;
}

TEST(Visuals, WhiteAndRgbRoundTheirAlphaHalfToEven)
{
    // Alpha is the opacity times 255, rounded and kept within 0 to 255: 0.5 gives 127.5 and so
    // 128, 0.08 gives 20.4 and so 20, while 1.2 and -0.1 stop at the ends.
    const struct {
        double Opacity;
        int Alpha;
    } cases[] = {{0, 0}, {1, 255}, {0.5, 128}, {0.08, 20}, {1.2, 255}, {-0.1, 0}};
    for (const auto& [opacity, alpha] : cases) {
        const QColor white = *Visuals::White(opacity).Color();
        EXPECT_EQ(white.alpha(), alpha) << opacity;
        EXPECT_EQ(white.red(), 254);
        EXPECT_EQ(WidgetParts::Rgb(0x123456, opacity).alpha(), alpha) << opacity;
    }
    EXPECT_EQ(WidgetParts::Rgb(0x0A84FF, 1), WidgetParts::Blue);
    EXPECT_EQ(WidgetParts::Rgb(0x123456, 1), QColor(0x12, 0x34, 0x56));
}

TEST(Outlines, ContinuousRadiusIsCutToWhatFitsTheShorterSide)
{
    // On a square of 40 every radius above 20 / 1.52866483 draws one shape, its corners meeting mid-edge.
    const QPainterPath fitting = Outlines::ContinuousRect(QRectF(0, 0, 40, 40), 13.09);
    EXPECT_EQ(Outlines::ContinuousRect(QRectF(0, 0, 40, 40), 14), fitting);
    EXPECT_EQ(Outlines::ContinuousRect(QRectF(0, 0, 40, 40), 500), fitting);
    EXPECT_NE(Outlines::ContinuousRect(QRectF(0, 0, 40, 40), 10), fitting);
    EXPECT_TRUE(Near(fitting.elementAt(0), QPointF(20, 0)));
    EXPECT_EQ(fitting.boundingRect(), QRectF(0, 0, 40, 40));
}

TEST(Visuals, ClipContinuousFollowsTheElementsSizeAndIsEmptyBeforeIt)
{
    auto element = MakePinned<Border>();
    Visuals::ClipContinuous(*element, 12);
    // Without a layout the element has no size yet, so there is nothing to build the outline from.
    EXPECT_TRUE(element->ClipPath().isEmpty());

    ElementTree tree;
    auto& root = element->Size(100, 50);
    Testing::MakeLive(tree, root, {300, 200});
    tree.UpdateLayout();
    EXPECT_EQ(element->ClipPath(), Outlines::ContinuousRect(QRectF(0, 0, 100, 50), 12));
    // The clip has to be rebuilt by the layout pass that follows the new width; the height stays
    // 50.
    element->SetWidth(60);
    tree.UpdateLayout();
    EXPECT_EQ(element->ClipPath().boundingRect(), QRectF(0, 0, 60, 50));
}

TEST(Visuals, RoundedPolygonCutsEveryCornerInsideItsOutline)
{
    const QPointF square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const QPainterPath outline = Visuals::RoundedPolygonOutline(square, 2);
    EXPECT_EQ(outline.boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_TRUE(outline.contains(QPointF(5, 5)));
    // A point this close to the middle of an edge is inside, while one equally close to a corner
    // falls in the part cut away. On a circle of radius 2 around (2, 2), the point (0.2, 0.2)
    // would lie about 2.55 from the centre.
    EXPECT_TRUE(outline.contains(QPointF(0.2, 5)));
    EXPECT_FALSE(outline.contains(QPointF(0.2, 0.2)));
    EXPECT_FALSE(outline.contains(QPointF(9.8, 9.8)));

    // Repeated points and too few of them give no curve that is not a number.
    const QPointF repeated[] = {{0, 0}, {0, 0}, {10, 0}, {10, 10}};
    const QRectF bounds = Visuals::RoundedPolygonOutline(repeated, 2).boundingRect();
    EXPECT_FALSE(std::isnan(bounds.width()));
    EXPECT_TRUE(QRectF(0, 0, 10, 10).contains(bounds)) << bounds.width() << ' ' << bounds.height();
    // Two points enclose no area, so the result is an empty path.
    EXPECT_TRUE(Visuals::RoundedPolygonOutline(std::span(square, 2), 2).isEmpty());
}

TEST(Visuals, RoundedTriangleIsAPlayGlyphWithItsRadiusCappedAtHalfTheSize)
{
    auto capped = Visuals::RoundedTriangle(20, Qt::white, 50);
    auto half = Visuals::RoundedTriangle(20, Qt::white, 10);
    // Half of 20 is 10, so asking for 50 must give exactly the path that 10 gives.
    EXPECT_EQ(capped->Data(), half->Data());
    EXPECT_EQ(capped->Width(), 20);
    EXPECT_EQ(capped->Height(), 20);

    const QRectF bounds = Visuals::RoundedTriangle(20, Qt::white, 2)->Data().boundingRect();
    // The height of an equilateral triangle of side 20, about 17.32. Centred on x = 10 it spans
    // 1.34 to 18.66. The flat left side reaches its end exactly, but the rounded tip on the right
    // stops short.
    const double height = 20 * std::numbers::sqrt3 / 2;
    EXPECT_NEAR(bounds.left(), 10 - height / 2, 1e-6);
    EXPECT_LT(bounds.right(), 10 + height / 2);
    EXPECT_GE(bounds.top(), 0);
    EXPECT_LE(bounds.bottom(), 20);
}

TEST(Visuals, ShrinkOnPressSpringsDownAndBackWithoutHandlingTheInput)
{
    auto element = MakePinned<Border>();
    Visuals::ShrinkOnPress(*element, {40, 20}, 0.9);
    PointerArgs press{{.Source = element.Get()}};
    element->PointerPressed.Raise(press);
    // The press must stay unhandled, so that other handlers can still act on the same click.
    EXPECT_FALSE(press.Handled);
    ASSERT_TRUE(SettleSprings());
    EXPECT_EQ(element->ScaleX(), 0.9);

    PointerArgs leave{{.Source = element.Get()}};
    // Leaving the element is enough to restore the scale; no release is sent.
    element->PointerExited.Raise(leave);
    ASSERT_TRUE(SettleSprings());
    EXPECT_EQ(element->ScaleX(), 1);
}

TEST(Visuals, FadeToEasesTheOpacityFromWhereItIs)
{
    auto element = MakePinned<Border>();
    element->SetOpacity(0.4);
    Visuals::FadeTo(*element, 1, 0.3);
    const std::int64_t start = FrameClock::Now();
    KeyFrames::OnFrame(start + 1'500'000);
    // Halfway through, a linear fade from 0.4 to 1 would stand at 0.7, so a greater value shows
    // that the curve is fast at first.
    EXPECT_GT(element->Opacity(), 0.7);
    EXPECT_LT(element->Opacity(), 1);
    // Just past the full 0.3 seconds the opacity is exactly the target, and the finished animation
    // no longer counts as running.
    KeyFrames::OnFrame(start + 3'000'001);
    EXPECT_EQ(element->Opacity(), 1);
    EXPECT_EQ(KeyFrames::Count(), 0);
}

TEST(WidgetParts, TextTakesItsFaceAndWeightFromDisplay)
{
    // An empty weight leaves the choice to the display flag: Medium for text, DemiBold for
    // display. A weight that is given wins over that default.
    const struct {
        bool Display;
        std::optional<QFont::Weight> Weight;
        QString Family;
        QFont::Weight Expected;
    } cases[] = {
        {false, {}, "Segoe UI Variable Text", QFont::Medium},
        {true, {}, "Segoe UI Variable Display", QFont::DemiBold},
        {true, QFont::Bold, "Segoe UI Variable Display", QFont::Bold},
    };
    for (const auto& [display, weight, family, expected] : cases) {
        auto text = WidgetParts::Text("42%", 13, {}, display, weight);
        EXPECT_TRUE(text->Font().families().contains(family)) << text->Font().families().join(",");
        EXPECT_EQ(text->Font().weight(), expected) << display;
        EXPECT_EQ(text->Foreground(), Visuals::White(0.95));
        EXPECT_FALSE(text->IsHitTestVisible());
    }
}

TEST(WidgetParts, SurfaceAndChipHoldTheirChild)
{
    auto label = WidgetParts::Text("Now", 12);
    auto surface = WidgetParts::Surface(200, 100, label.Get(), 16);
    EXPECT_EQ(surface->Child(), label.Get());
    EXPECT_EQ(surface->BorderBase::Background(), Brush(QColor(18, 18, 18)));
    EXPECT_EQ(surface->Radius(), CornerRadius(16));
    EXPECT_EQ(surface->BorderBase::Padding(), Thickness());

    auto icon = WidgetParts::Icon(0xE701, 14);
    EXPECT_EQ(icon->Foreground(), Visuals::White(0.9));
    auto chip = WidgetParts::Chip(icon.Get());
    EXPECT_EQ(chip->Child(), icon.Get());
    EXPECT_EQ(chip->BorderBase::Padding(), Thickness(6, 2));
}

TEST(ValueBar, FillIsTheClampedFractionOfTheWidthToOneDecimal)
{
    const struct {
        std::optional<double> Fraction;
        double Width;
    } cases[] = {{{}, 0}, {-0.5, 0}, {0, 0}, {1.7, 90}, {0.333, 30}, {0.5, 45}, {0.3337, 30}};
    // Widths are rounded to one decimal: 0.333 of 90 is 29.97 and 0.3337 of 90 is 30.033, and both
    // become 30. A missing fraction fills nothing, and 1.7 is held at the full 90.
    ValueBar bar(90, WidgetParts::Green, 6);
    for (const auto& [fraction, width] : cases) {
        bar.Set(fraction);
        EXPECT_DOUBLE_EQ(bar.FillWidth(), width) << fraction.value_or(-99);
    }
}

TEST(SeekTrack, SeeksWhereTheDragIsLetGoAndNotWhenTheDragEndsOtherwise)
{
    Testing::Room room{QSizeF(300, 10)};
    // The track takes only the left half of the room, so fractions are measured against its own
    // 150 and not against the 300 around it.
    auto& track = room.Root->Add<SeekTrack>().Size(150, 10).HAlign(HorizontalAlignment::Left);
    track.SetMinimumFill(3);
    room.Layout();
    std::vector<double> seeks;
    int redraws = 0;
    track.Seeked.Add([&](double fraction) { seeks.push_back(fraction); });
    track.DragChanged.Add([&] { ++redraws; });
    // Raises one pointer event at the given x with the left button and returns whether the track
    // handled it.
    const auto send = [&](Event<PointerArgs&>& event, double x) {
        PointerArgs args;
        args.Position = {x, 5};
        args.Button = Qt::LeftButton;
        event.Raise(args);
        return args.Handled;
    };

    // The drag follows the pointer, clamped to the ends, and seeks once, where it is let go.
    EXPECT_TRUE(send(track.PointerPressed, 30));
    EXPECT_TRUE(track.IsDragging());
    // 30 of 150 is 0.2.
    EXPECT_DOUBLE_EQ(track.DragFraction(), 0.2);
    send(track.PointerMoved, 400);
    EXPECT_DOUBLE_EQ(track.DragFraction(), 1);
    EXPECT_TRUE(seeks.empty());
    send(track.PointerReleased, -20);
    EXPECT_EQ(seeks, std::vector<double>{0});
    EXPECT_FALSE(track.IsDragging());
    // One change each for the press, the move and the release.
    EXPECT_EQ(redraws, 3);

    // A lost capture, or the owner's cancellation, ends a drag without a seek; a move after it drags nothing.
    send(track.PointerPressed, 75);
    PointerArgs lost;
    track.PointerCaptureLost.Raise(lost);
    EXPECT_FALSE(track.IsDragging());
    EXPECT_EQ(track.DragFraction(), 0);
    // With the capture gone the move must not revive the drag. The next press starts a new one,
    // which CancelDrag ends before the release, so the count of seeks stays at one.
    send(track.PointerMoved, 100);
    send(track.PointerPressed, 75);
    track.CancelDrag();
    send(track.PointerReleased, 75);
    EXPECT_EQ(seeks.size(), 1u);

    // A track that cannot seek takes the press and stays still.
    track.CanSeek = [] { return false; };
    // The press is still reported as handled although no drag begins.
    EXPECT_TRUE(send(track.PointerPressed, 75));
    EXPECT_FALSE(track.IsDragging());
    send(track.PointerReleased, 75);
    EXPECT_EQ(seeks.size(), 1u);

    // The fill covers its share of the rail, and never less than its minimum.
    const struct {
        // Shares are clamped before the minimum applies: -1 counts as 0 and shows the minimum of
        // 3, while 2 counts as 1 and fills all 150.
        double Share;
        double Width;
    } fills[] = {{0, 3}, {-1, 3}, {0.5, 75}, {2, 150}};
    for (const auto& [share, width] : fills) {
        track.SetShare(share);
        // ActualWidth is a result of layout, so the new share shows in it only after another pass.
        room.Layout();
        EXPECT_DOUBLE_EQ(track.Fill().ActualWidth(), width) << share;
    }
}

TEST(ArcRing, DrawsClockwiseFromTheTopOrShowsTrackOrFullCircle)
{
    ArcRing ring(40, 4, WidgetParts::Blue);
    // The centre is half of 40. The radius is (40 - 4) / 2 = 18, which keeps a stroke of width 4
    // inside the box.
    const double c = 20, r = 18;
    const struct {
        double Fraction;
        bool Full;
        bool Arc;
        QPointF End;
        QPointF Middle;
    } cases[] = {
        {0.0005, false, false, {}, {}},
        {0.9995, true, false, {}, {}},
        {0.75,
         false,
         true,
         {c - r, c},
         {c + r * std::sin(3 * std::numbers::pi / 4), c - r * std::cos(3 * std::numbers::pi / 4)}},
        {0.5, false, true, {c, c + r}, {c + r, c}},
        {0.25, false, true, {c + r, c}, {c + r * std::sqrt(0.5), c - r * std::sqrt(0.5)}},
    };
    for (const auto& [fraction, full, arc, end, middle] : cases) {
        ring.Set(fraction);
        EXPECT_EQ(ring.ShowsFullCircle(), full) << fraction;
        const QPainterPath& data = ring.Arc().Data();
        EXPECT_EQ(!data.isEmpty(), arc) << fraction;
        if (!arc)
            continue;
        EXPECT_TRUE(Near(data.elementAt(0), QPointF(c, c - r))) << fraction;
        EXPECT_TRUE(Near(data.currentPosition(), end)) << fraction;
        EXPECT_TRUE(Near(data.pointAtPercent(0.5), middle)) << fraction;
    }
}

} // namespace
} // namespace VorleQuib
