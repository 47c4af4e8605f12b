#pragma once

#include "VorleQuib.Core/Geometry/ContinuousCorner.h"
#include "VorleQuib.Ui/Core/Geometry.h"

#include <QPainterPath>

/// The outlines that borders, clips and shapes are drawn with.
namespace VorleQuib::Outlines {

/// Circular corners, each limited so that neighbours do not overlap.
QPainterPath RoundedRect(const QRectF& rect, const CornerRadius& radius);

/// Corners that flow into the edges without a kink, each reaching 1.52866483 radii along both edges; the radius
/// is reduced until the corners fit in half the shorter side.
QPainterPath ContinuousRect(const QRectF& rect, double radius);

/// How far a continuous corner of `radius` reaches along each edge.
inline constexpr double ContinuousReach = ContinuousCorner::Extent;

/// Adds a continuous corner of `radius` at `vertex`. `incoming` is the unit vector from the vertex back along
/// the edge the path arrives on, `outgoing` the one along the edge it leaves on. The corner begins a new figure
/// when `beginsFigure` is set; otherwise a line is drawn to its start.
void AddContinuousCorner(QPainterPath& path, QPointF vertex, QPointF incoming, QPointF outgoing, double radius,
                         bool beginsFigure);

} // namespace VorleQuib::Outlines
