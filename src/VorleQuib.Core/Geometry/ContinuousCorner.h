#pragma once

#include <algorithm>
#include <array>

/// A corner whose curvature grows smoothly from the straight edge, drawn as three cubic Béziers.
namespace VorleQuib::ContinuousCorner {

/// How far along each edge a corner of radius 1 reaches.
inline constexpr double Extent = 1.52866483;

struct ControlPoint {
    /// Along the incoming edge, in radii, from the vertex.
    double U;
    /// Along the outgoing edge.
    double V;
};

/// Point 0 starts the corner; 1-2-3, 4-5-6 and 7-8-9 are the handles and end of each Bézier.
inline constexpr std::array<ControlPoint, 10> Points{{
    {1.52866483, 0},
    {1.08849299, 0},
    {0.86840701, 0},
    {0.63149399, 0.074911},
    {0.37282401, 0.16905899},
    {0.16905899, 0.37282401},
    {0.074911, 0.63149399},
    {0, 0.86840701},
    {0, 1.08849299},
    {0, 1.52866483},
}};

/// The largest radius up to `radius` whose corner fits in `limit`.
inline double FitRadius(double radius, double limit)
{
    return std::max(0.0, std::min(radius, limit / Extent));
}

} // namespace VorleQuib::ContinuousCorner
