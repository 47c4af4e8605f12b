#pragma once

#include "VorleQuib.App/Host/ClosedFootprint.h"
#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Platform/Window/PixelRect.h"

#include <optional>

namespace VorleQuib {

class VorleController;

/// A rectangle in device-independent pixels, measured from the overlay window's top-left corner.
struct DipRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    /// Edges included.
    bool Contains(double x, double y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }

    friend bool operator==(const DipRect&, const DipRect&) = default;
};

/// Where the overlay window shows something and takes the pointer: the shape, the dock below it and the bubble
/// beside the closed shape, from the controller's target at one moment. The window hands the system the union
/// of the three rectangles as its region, so clicks everywhere else reach the applications underneath.
struct HitArea {
    const VorleController& Controller;
    /// The window's width, in DIP.
    double Width = 0;
    /// Pixels per DIP.
    double Scale = 1;
    /// The closed layer's bubble, when the window has a closed layer.
    std::optional<ClosedBubble> Bubble;

    /// A shape of that size hanging `top` below the window's top edge; `pad` leaves room for the shadow.
    DipRect ShapeBounds(Size2 shape, double top, bool pad) const;
    /// The target's shape, or only the trigger strip of a pill hidden above the edge.
    DipRect TargetBounds(bool pad) const;
    PixelRect TargetRegion() const;
    /// Outward to whole pixels, at least one pixel high.
    PixelRect ToRegion(const DipRect& rect) const;

    /// The floating dock below an open workspace; none for the dock inside the shape or while no workspace
    /// shows. Without `top` the target's top.
    std::optional<DipRect> DockBounds(Size2 shape, std::optional<double> top = std::nullopt) const;
    double DockTop(double height, double top) const;
    /// Empty when there is no dock.
    PixelRect DockRegionFor(Size2 shape, std::optional<double> top = std::nullopt) const;
    /// The shape with its dock.
    DipRect OpenArea(Size2 shape, double top) const;

    double BubbleLeft(double shapeWidth, const ClosedBubble& bubble) const;
    /// Empty unless the closed shape shows closed content with a bubble.
    PixelRect BubbleRegionFor(Size2 shape) const;

    /// How far down the target's shape with its shadow and its dock reach.
    double TargetBottom() const;
    /// How far down a shape of that size at that top reaches with its shadow and its dock.
    double BottomOf(Size2 shape, double top) const;

    /// Whether a pointer at `point` (window DIP) is over the shape, or in the zone from the shape's lower edge
    /// down to a floating dock's lower edge.
    bool Inside(double x, double y) const;
};

/// The area in which a pointer keeps counting as over an open panel that changes its shape under it, so that
/// switching to a narrower workspace does not close the panel under a pointer at the wider one's edge.
class MorphArea {
public:
    /// The target changed while open; `hovered` is the controller's.
    void OnOpenTarget(const DipRect& area, bool hovered);
    /// The panel closed.
    void OnClosed();
    void Forget() { area_.reset(); }
    /// The final answer for a pointer sample: inside, or still within the morph area. Leaving it, or coming
    /// inside, forgets it.
    bool Over(bool inside, double x, double y);
    const std::optional<DipRect>& Area() const { return area_; }

private:
    DipRect open_;
    std::optional<DipRect> area_;
};

/// The region last handed to the system: applying the same three rectangles again does nothing.
class RegionCache {
public:
    /// True when they differ from the last ones, which they then replace.
    bool Apply(const PixelRect& shape, const PixelRect& dock, const PixelRect& bubble);
    void Forget() { shape_ = dock_ = bubble_ = {}; }
    /// The whole display is the region, as under a backdrop.
    void Cover(const PixelRect& display);

    const PixelRect& Shape() const { return shape_; }
    const PixelRect& Dock() const { return dock_; }
    const PixelRect& Bubble() const { return bubble_; }
    bool IsUnset() const { return shape_ == PixelRect{}; }
    /// Regions applied since the count was last reset.
    int Count() const { return count_; }
    void ResetCount() { count_ = 0; }

private:
    PixelRect shape_, dock_, bubble_;
    int count_ = 0;
};

} // namespace VorleQuib
