#include "VorleQuib.Core/Geometry/SmoothCorner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VorleQuib {

double SmoothCorner::FitRadius(double radius, double width, double height)
{
    return std::max(0.0, std::min(radius, std::min(width, height) / 2));
}

EdgeEase SmoothCorner::Ease(double radius, double halfEdge, double smoothing)
{
    if (radius <= 0)
        return {};
    const double s = std::max(0.0, std::min(smoothing, halfEdge / radius - 1));
    const double theta = s * std::numbers::pi / 4;
    EdgeEase ease{
        .Extent = (1 + s) * radius,
        .ArcAlong = (1 - std::sin(theta)) * radius,
        .ArcAcross = (1 - std::cos(theta)) * radius,
    };
    const double handle =
        std::max(0.0, (ease.Extent - radius * std::cos(theta) * std::tan(theta / 2) - ease.ArcAlong) / 3);
    ease.Handle = handle;
    ease.Lead = 2 * handle;
    return ease;
}

} // namespace VorleQuib
