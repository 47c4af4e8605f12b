/*
 * Scales a value linearly from one range to another, with hard or soft ends.
 */
#include "VorleQuib.Core/Geometry/Interpolator.h"

#include <algorithm>

namespace VorleQuib {

double Interpolator::Interp(double x0, double x1, double x, double y0, double y1, bool soft)
{
    const double t = (x - x0) / (x1 - x0);
    if (soft && x < x0)
        return y1 + (y0 - y1) * std::max(0.0, 1 - t / 4);
    // From 0 to 100, t = 2 gives 75 and t = 5 gives 0.
    if (soft && x > x1)
        return y0 + (y1 - y0) * std::max(0.0, 1 - (t - 1) / 4);
    return std::clamp(y0 + (y1 - y0) * t, std::min(y0, y1), std::max(y0, y1));
}

} // namespace VorleQuib
