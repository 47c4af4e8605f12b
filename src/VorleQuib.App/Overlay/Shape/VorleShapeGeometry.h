#pragma once

#include "VorleQuib.Core/Basics/Size2.h"

#include <QPainterPath>
#include <QRectF>

/// The overlay's outline at its current animated size, in DIP with y growing downward.
namespace VorleQuib::VorleShapeGeometry {

/// Where the cut-out reaches horizontally, its ears included.
struct HorizontalSpan {
    double Left = 0;
    double Right = 0;

    bool operator==(const HorizontalSpan&) const = default;
};

/// The cut-out: a body hanging from the top of `bounds` with continuous bottom corners, and a concave ear on
/// each side where it meets the screen's edge. The ears begin one DIP below the top, so the window draws from y
/// = −1 and their first row stays out of sight. `closed` is the closed handle's size, which the radii grow
/// from.
QPainterPath Create(Size2 closed, const QRectF& bounds);

/// The floating pill: a rectangle whose four corners are rounded and eased into its edges.
QPainterPath CreateFloating(const QRectF& bounds);

/// The cut-out of `shape` at `left`, with the ears beside it.
HorizontalSpan HorizontalExtent(Size2 closed, double left, Size2 shape);

} // namespace VorleQuib::VorleShapeGeometry
