#include "VorleQuib.App/Overlay/Shape/VorleShapeGeometry.h"

#include "VorleQuib.Core/Geometry/ContinuousCorner.h"
#include "VorleQuib.Core/Geometry/SmoothCorner.h"
#include "VorleQuib.Core/Geometry/VorleShapeMetrics.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Ui/Shapes/Outlines.h"
#include "VorleQuib.Ui/Shapes/PathMarkup.h"

#include <algorithm>

// Every figure of an outline runs clockwise and the outline fills with the winding rule: figures that touch or
// overlap then fill as their union, without a seam where they meet, and no boolean operation flattens the
// curves.

namespace VorleQuib {
namespace {

using Outlines::AddContinuousCorner;

void AddBody(QPainterPath& path, const QRectF& bounds, double bottomRadius)
{
    const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    const double r = ContinuousCorner::FitRadius(bottomRadius, std::min(h, w / 2));
    path.moveTo(x, y);
    path.lineTo(x + w, y);
    AddContinuousCorner(path, {x + w, y + h}, {0, -1}, {-1, 0}, r, false);
    AddContinuousCorner(path, {x, y + h}, {1, 0}, {0, -1}, r, false);
    path.closeSubpath();
}

/// The concave corner between the screen's edge and one side of the body, at the body's top corner `point`;
/// `side` is −1 on the left and +1 on the right.
void AddEar(QPainterPath& path, QPointF point, int side, double radius)
{
    const double r = ContinuousCorner::FitRadius(radius, 2 * radius);
    const double e = r * ContinuousCorner::Extent;
    const QPointF vertex(point.x(), point.y() + 1);
    // From the point e outside the body to the point e down its side, or back the other way on the left, so
    // that the figure runs clockwise.
    if (side > 0)
        AddContinuousCorner(path, vertex, {1, 0}, {0, 1}, r, true);
    else
        AddContinuousCorner(path, vertex, {0, 1}, {-1, 0}, r, true);
    path.lineTo(vertex);
    path.closeSubpath();
    // The one-DIP strip between the top and the start of the curve.
    path.addRect(side > 0 ? point.x() : point.x() - e, point.y(), e, 1);
}

/// One corner of the pill. In(a, b) lies a along the incoming edge and b along the outgoing one; Out(a, b) the
/// other way round.
void AddSmoothCorner(QPainterPath& path, QPointF vertex, QPointF incoming, QPointF outgoing, const EdgeEase& in,
                     const EdgeEase& out, double radius)
{
    const auto In = [&](double a, double b) { return vertex + incoming * a + outgoing * b; };
    const auto Out = [&](double a, double b) { return vertex + outgoing * a + incoming * b; };
    path.lineTo(In(in.Extent, 0));
    const QPointF arcStart = In(in.ArcAlong, in.ArcAcross);
    path.cubicTo(In(in.Extent - in.Lead, 0), In(in.Extent - in.Lead - in.Handle, 0), arcStart);
    const QPointF arcEnd = Out(out.ArcAlong, out.ArcAcross);
    const QPointF gap = arcEnd - arcStart;
    if (QPointF::dotProduct(gap, gap) > 0.000001)
        PathMarkup::ArcTo(path, radius, radius, 0, false, true, arcEnd);
    path.cubicTo(Out(out.Extent - out.Lead - out.Handle, 0), Out(out.Extent - out.Lead, 0), Out(out.Extent, 0));
}

} // namespace

QPainterPath VorleShapeGeometry::Create(Size2 closed, const QRectF& bounds)
{
    const double bottom = VorleShapeMetrics::BottomRadius(closed, bounds.height(), false);
    const double ear = VorleShapeMetrics::EarRadius(closed, bounds.width(), bounds.height(), false);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    AddBody(path, bounds, bottom);
    AddEar(path, bounds.topLeft(), -1, ear);
    AddEar(path, bounds.topRight(), +1, ear);
    return path;
}

QPainterPath VorleShapeGeometry::CreateFloating(const QRectF& bounds)
{
    const double x = bounds.x(), y = bounds.y();
    const double w = std::max(0.0, bounds.width()), h = std::max(0.0, bounds.height());
    const double m = SmoothCorner::FitRadius(VorleLayout::PillRadius(h), w, h);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (m < 0.01) {
        path.addRect(x, y, w, h);
        return path;
    }
    constexpr double smoothing = 0.72;
    const EdgeEase across = SmoothCorner::Ease(m, w / 2, smoothing);
    const EdgeEase down = SmoothCorner::Ease(m, h / 2, smoothing);
    path.moveTo(x + across.Extent, y);
    AddSmoothCorner(path, {x + w, y}, {-1, 0}, {0, 1}, across, down, m);
    AddSmoothCorner(path, {x + w, y + h}, {0, -1}, {-1, 0}, down, across, m);
    AddSmoothCorner(path, {x, y + h}, {1, 0}, {0, -1}, across, down, m);
    AddSmoothCorner(path, {x, y}, {0, 1}, {1, 0}, down, across, m);
    path.closeSubpath();
    return path;
}

VorleShapeGeometry::HorizontalSpan VorleShapeGeometry::HorizontalExtent(Size2 closed, double left, Size2 shape)
{
    const double ear =
        VorleShapeMetrics::EarRadius(closed, shape.Width, shape.Height, false) * ContinuousCorner::Extent;
    return {left - ear, left + shape.Width + ear};
}

} // namespace VorleQuib
