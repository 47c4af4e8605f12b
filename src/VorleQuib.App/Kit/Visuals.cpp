/*
 * Turns lists of points into rounded outlines and filled shapes, and hooks pointer events up to
 * callbacks and animations. The outline code works corner by corner with unit vectors and screen
 * angles, and the shape makers build on it. The input helpers add handlers to the element's own
 * events, so they are called once while an element is set up.
 */
#include "VorleQuib.App/Kit/Visuals.h"

#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VorleQuib::Visuals {
namespace {

const SpringMotion PressSpring{0.35, 0.5};
const CubicBezier FadeEasing{0, 0, 0.58, 1};

// A zero-length vector gives the null point instead of a division by zero; RoundedPolygonOutline
// relies on that to detect repeated points.
QPointF Unit(QPointF vector)
{
    const double length = std::hypot(vector.x(), vector.y());
    return length > 0 ? vector / length : QPointF();
}

/// The angle of `vector` as QPainterPath counts it: degrees, counter-clockwise on screen from the right.
double AngleOf(QPointF vector)
{
    // Screen y grows downwards, so it is negated: the vector (0, -1), pointing up, gives 90.
    return std::atan2(-vector.y(), vector.x()) * 180 / std::numbers::pi;
}

} // namespace

Brush White(double opacity)
{
    QColor color = WhiteColor;
    color.setAlpha(std::clamp(RoundEvenToInt(opacity * 255), 0, 255));
    return color;
}

void ClipContinuous(Element& element, double radius)
{
    element.SetClip(Clip::Continuous(radius));
}

QPainterPath RoundedPolygonOutline(std::span<const QPointF> points, double radius)
{
    QPainterPath path;
    const std::size_t n = points.size();
    if (n < 3)
        return path;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF p = points[i];
        // Adding n before subtracting keeps the unsigned index from wrapping at the first point.
        const QPointF a = Unit(points[(i + n - 1) % n] - p);
        const QPointF b = Unit(points[(i + 1) % n] - p);
        // Rounding can push the product just past 1, where acos would give NaN.
        const double cosine = std::clamp(QPointF::dotProduct(a, b), -1.0, 1.0);
        const double half = std::acos(cosine) / 2;
        const QPointF bisector = Unit(a + b);
        // A repeated point, a straight or a folded corner has nothing to round: it stays sharp.
        if (radius <= 0 || a.isNull() || b.isNull() || bisector.isNull() || std::tan(half) <= 1e-9) {
            i == 0 ? path.moveTo(p) : path.lineTo(p);
            continue;
        }
        // The arc touches both edges at this distance from the corner. At a right angle half is 45
        // degrees, so the reach equals the radius and the centre lies 1.414 radii away.
        const double reach = radius / std::tan(half);
        const QPointF start = p + a * reach, end = p + b * reach;
        const QPointF centre = p + bisector * (radius / std::sin(half));
        i == 0 ? path.moveTo(start) : path.lineTo(start);
        const double from = AngleOf(start - centre);
        double sweep = AngleOf(end - centre) - from;
        // Brings the sweep into (-180, 180] so that the arc takes the short way round: from 170 to
        // -170 is first -340, then 20.
        while (sweep > 180)
            sweep -= 360;
        while (sweep <= -180)
            sweep += 360;
        path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), from, sweep);
    }
    path.closeSubpath();
    return path;
}

Pinned<Path> RoundedPolygon(std::span<const QPointF> points, double radius, Brush fill)
{
    auto shape = MakePinned<Path>(RoundedPolygonOutline(points, radius));
    shape->SetFill(std::move(fill));
    return shape;
}

Pinned<Path> RoundedTriangle(double size, Brush fill, double radius)
{
    // The triangle is equilateral with side `size` and centred across the square: for 20 it is
    // 17.32 wide and starts at 1.34.
    const double height = size * std::numbers::sqrt3 * 0.5;
    const double left = size * 0.5 - height * 0.5;
    const QPointF points[] = {{left, 0}, {left + height, size * 0.5}, {left, size}};
    auto shape = RoundedPolygon(points, std::min(radius, size * 0.5), std::move(fill));
    shape->Size(size, size);
    return shape;
}

void OnHover(Element& element, std::function<void(bool hovered)> changed)
{
    // Each handler keeps its own copy of the callback, so state held inside the callable is not
    // shared between them.
    element.PointerEntered.Add([changed](PointerArgs&) { changed(true); });
    element.PointerExited.Add([changed](PointerArgs&) { changed(false); });
}

void ShrinkOnPress(Element& element, QSizeF size, double scale)
{
    element.SetCenterPoint(QPointF(size.width() / 2, size.height() / 2));
    const auto shrink = [&element, scale](PointerArgs&) {
        Animator::Spring(element, Animator::Property::Scale, scale, PressSpring);
    };
    const auto restore = [&element](PointerArgs&) {
        Animator::Spring(element, Animator::Property::Scale, 1, PressSpring);
    };
    element.PointerPressed.Add(shrink);
    element.PointerReleased.Add(restore);
    // A press can end without a release on this element, so lost capture, cancelling and leaving
    // restore it too; otherwise it could stay shrunk.
    element.PointerCaptureLost.Add(restore);
    element.PointerCanceled.Add(restore);
    element.PointerExited.Add(restore);
}

void FadeTo(Element& element, double opacity, double seconds)
{
    // Animator and KeyFrames both can drive opacity, so a running Animator change is ended before
    // the fade begins.
    Animator::Cancel(element, Animator::Property::Opacity);
    KeyFrames::Start(element, AnimatedProperty::Opacity, opacity, seconds, FadeEasing);
}

} // namespace VorleQuib::Visuals
