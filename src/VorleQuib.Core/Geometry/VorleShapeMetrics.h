#pragma once

#include "VorleQuib.Core/Basics/Size2.h"

/// The radii of the cut-out shape while it grows from its closed size.
namespace VorleQuib::VorleShapeMetrics {

/// The bottom corners. `half` is the smaller shape of a half-height panel.
double BottomRadius(Size2 closed, double height, bool half);

/// The concave top corners, where the shape meets the top edge of the screen.
double EarRadius(Size2 closed, double width, double height, bool half);

} // namespace VorleQuib::VorleShapeMetrics
