/*
 * Works out where the overlay shows something and takes the pointer, first as rectangles in window
 * DIP and then as whole pixels. HitArea keeps no results: it reads the controller's target on each
 * call, and ShapeBounds is the base from which the target, dock and height answers are built.
 * MorphArea and RegionCache do remember: one keeps the last open rectangle between pointer
 * samples, the other the last applied region between frames.
 */
#include "VorleQuib.App/Overlay/Window/HitArea.h"

#include "VorleQuib.App/Overlay/Shape/VorleShapeGeometry.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Overlay/VorleController.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

constexpr double ShadowSide = 24;
constexpr double ShadowBelow = 32;
/// The floating dock hangs this far below the shape; the in-shape dock sits this far above its lower edge.
constexpr double DockGap = 10;
constexpr double InShapeDockInset = 5;
constexpr double InShapeDockHeight = 26;
/// How far the bubble's rectangle reaches beyond the bubble, for its soft edge.
constexpr double BubbleEdge = 3;
constexpr double MorphMargin = 12;

// Left and top edges are rounded with Floor, right and bottom edges with Ceiling, so a partly
// covered pixel stays inside. At scale 1.5 a right edge at 101 DIP is 151.5 pixels and becomes
// 152.
std::int32_t Floor(double value)
{
    return Saturate<std::int32_t>(std::floor(value));
}

std::int32_t Ceiling(double value)
{
    return Saturate<std::int32_t>(std::ceil(value));
}

} // namespace

DipRect HitArea::ShapeBounds(Size2 shape, double top, bool pad) const
{
    // The shape is centred: 200 DIP wide in a 1000 DIP window, it starts at 400. A shape that does
    // not float is then widened to the extent of its handles.
    double left = (Width - shape.Width) * 0.5;
    double right = left + shape.Width;
    if (!Controller.Target().Floating) {
        const auto extent = VorleShapeGeometry::HorizontalExtent(Controller.Settings().HandleSize, left, shape);
        left = extent.Left;
        right = extent.Right;
    }
    // The rectangle starts at the window's top edge even when the shape hangs lower, so the strip
    // above a floating shape belongs to it. A height of 32 at top 8 ends at 39.
    DipRect rect{left, 0, right, std::max(1.0, top + shape.Height - 1.0)};
    if (pad) {
        rect.Left -= ShadowSide;
        rect.Right += ShadowSide;
        rect.Bottom += ShadowBelow;
    }
    return rect;
}

DipRect HitArea::TargetBounds(bool pad) const
{
    const VorleTarget& target = Controller.Target();
    // A trigger replaces the shape altogether, and `pad` has no effect on it.
    if (target.Trigger) {
        const double left = (Width - target.Trigger->Width) * 0.5;
        return {left, 0, left + target.Trigger->Width, std::max(1.0, target.Trigger->Height - 1.0)};
    }
    return ShapeBounds(target.Shape, target.Top, pad);
}

PixelRect HitArea::TargetRegion() const
{
    return ToRegion(TargetBounds(Controller.Target().Shadowed));
}

PixelRect HitArea::ToRegion(const DipRect& rect) const
{
    return {Floor(rect.Left * Scale), Floor(rect.Top * Scale), Ceiling(rect.Right * Scale),
            std::max<std::int32_t>(1, Ceiling(rect.Bottom * Scale))};
}

std::optional<DipRect> HitArea::DockBounds(Size2 shape, std::optional<double> top) const
{
    if (!IsWorkspace(Controller.Mode()) ||
        Controller.Settings().NavigationDockStyle == NavigationDockStyle::InVorle)
        return std::nullopt;
    const Size2 dock = Controller.DockSize();
    const double left = (Width - dock.Width) * 0.5;
    // A caller that passes its own top gets the dock for that position instead of the target's.
    const double t = DockTop(shape.Height, top.value_or(Controller.Target().Top));
    return DipRect{left, t, left + dock.Width, t + dock.Height};
}

double HitArea::DockTop(double height, double top) const
{
    // A shape 400 high at top 0 has its lower edge at 399, which puts a floating dock at 409 and
    // an in-shape dock at 399 - 5 - 26 = 368.
    const double lowerEdge = height + top - 1.0;
    if (Controller.Settings().NavigationDockStyle == NavigationDockStyle::InVorle)
        return lowerEdge - InShapeDockInset - InShapeDockHeight;
    return lowerEdge + DockGap;
}

PixelRect HitArea::DockRegionFor(Size2 shape, std::optional<double> top) const
{
    const auto dock = DockBounds(shape, top);
    if (!dock)
        return {};
    return {Floor(dock->Left * Scale), Floor(dock->Top * Scale), Ceiling(dock->Right * Scale),
            Ceiling(dock->Bottom * Scale)};
}

DipRect HitArea::OpenArea(Size2 shape, double top) const
{
    const DipRect s = ShapeBounds(shape, top, false);
    const auto d = DockBounds(shape);
    if (!d)
        return s;
    return {std::min(s.Left, d->Left), s.Top, std::max(s.Right, d->Right), d->Bottom};
}

double HitArea::BubbleLeft(double shapeWidth, const ClosedBubble& bubble) const
{
    // The right edge of the centred shape plus the gap: window 1000, shape 200 and gap 6 give 606.
    return (Width + shapeWidth) * 0.5 + bubble.Gap;
}

PixelRect HitArea::BubbleRegionFor(Size2 shape) const
{
    if (!Bubble || Bubble->Width <= 0 || Bubble->Height <= 0 || Controller.Mode() != VorleMode::Closed ||
        !Controller.ClosedContent())
        return {};
    const ClosedBubble& b = *Bubble;
    const double x = BubbleLeft(shape.Width, b);
    // A pill that sits above the window's edge has a negative top, which counts as 0 here so that
    // it does not pull the bubble's lower edge up.
    const double t = std::max(0.0, Controller.Target().Top);
    const std::int32_t bottom = Ceiling((b.Top + t + b.Height) * Scale);
    if (!Controller.Target().Floating)
        return {Floor((x - BubbleEdge) * Scale), Floor(b.Top * Scale),
                Ceiling((x + b.Width + BubbleEdge) * Scale), bottom};
    // From just inside the pill's right end up to the window's top, so that the bridge between pill and
    // bubble is inside too.
    return {Floor((x - b.Gap - BubbleEdge) * Scale), 0, Ceiling((x + b.Width + 2 * BubbleEdge) * Scale),
            bottom};
}

double HitArea::TargetBottom() const
{
    const VorleTarget& target = Controller.Target();
    return BottomOf(target.Shape, target.Top);
}

double HitArea::BottomOf(Size2 shape, double top) const
{
    // Measured with the shadow's room, whether or not the target is shadowed. A shape 400 high at
    // top 0 reaches 431; a dock from 409 to 449 reaches 450 and wins.
    double bottom = ShapeBounds(shape, top, true).Bottom;
    if (const auto dock = DockBounds(shape, top))
        bottom = std::max(bottom, dock->Bottom + 1);
    return bottom;
}

bool HitArea::Inside(double x, double y) const
{
    // Taken without padding, so the shadow's room may lie in the window's region and still not
    // count as over the shape.
    const DipRect t = TargetBounds(false);
    // A hidden pill's trigger stays at least one pixel high.
    if (t.Left <= x && x <= t.Right && t.Top <= y && y <= std::max(t.Bottom, 1.0 / Scale))
        return true;
    // The zone starts at the shape's lower edge and not at the dock's top, so a pointer crossing
    // the gap to the dock does not count as having left.
    const auto dock = DockBounds(Controller.Target().Shape);
    return dock && dock->Left <= x && x <= dock->Right && t.Bottom <= y && y <= dock->Bottom;
}

void MorphArea::OnOpenTarget(const DipRect& area, bool hovered)
{
    // The first target after a close finds `open_` at zero and makes no area. A change from
    // 100..900 to 200..800 under the pointer gives 88..912, the union of both with the margin.
    // Without hovering, an earlier area stays as it is.
    if (!open_.IsZero() && open_ != area && hovered)
        area_ = DipRect{std::min(area.Left, open_.Left) - MorphMargin, 0,
                        std::max(area.Right, open_.Right) + MorphMargin,
                        std::max(area.Bottom, open_.Bottom) + MorphMargin};
    open_ = area;
}

void MorphArea::OnClosed()
{
    open_ = {};
}

bool MorphArea::Over(bool inside, double x, double y)
{
    // Only a sample outside the shape but within the area keeps the area alive. A sample inside
    // the shape drops it too, so the next exit is judged by the shape alone.
    if (area_ && !inside && area_->Contains(x, y))
        return true;
    area_.reset();
    return inside;
}

bool RegionCache::Apply(const PixelRect& shape, const PixelRect& dock, const PixelRect& bubble)
{
    if (shape == shape_ && dock == dock_ && bubble == bubble_)
        return false;
    shape_ = shape;
    dock_ = dock;
    bubble_ = bubble;
    ++count_;
    return true;
}

void RegionCache::Cover(const PixelRect& display)
{
    // Stored as the shape with no dock or bubble, and not counted as an applied region. Ordinary
    // rectangles that come afterwards differ from it, so Apply reports them as new.
    shape_ = display;
    dock_ = bubble_ = {};
}

} // namespace VorleQuib
