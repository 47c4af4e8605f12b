#include "VorleQuib.Core/Geometry/VorleShapeMetrics.h"

#include "VorleQuib.Core/Geometry/Interpolator.h"

#include <algorithm>

namespace VorleQuib {

using Interpolator::Interp;

double VorleShapeMetrics::BottomRadius(Size2 closed, double height, bool half)
{
    const double start = closed.Height < 14 ? closed.Height * 0.65 : 11;
    const double end = half ? 20 : 40;
    return Interp(closed.Height, closed.Height + 100, height, start, end, true);
}

double VorleShapeMetrics::EarRadius(Size2 closed, double width, double height, bool half)
{
    const double radius = BottomRadius(closed, height, half);
    const double a = Interp(closed.Width, closed.Width + 300, std::max(closed.Width, width),
                            std::max(0.0, std::min(5.0, height - radius)), 24, true);
    const double b = Interp(closed.Height + 40, closed.Height + 120, height, 0,
                            std::max(24.0, closed.Height - 2) - 24, true);
    return a + a * b / 24;
}

} // namespace VorleQuib
