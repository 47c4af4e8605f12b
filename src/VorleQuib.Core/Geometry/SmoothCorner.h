#pragma once

namespace VorleQuib {

/// One side of a smoothed corner, measured from the vertex along the edge and across it.
struct EdgeEase {
    /// Where the corner begins on the edge.
    double Extent = 0;
    /// The first Bézier leg along the edge.
    double Lead = 0;
    /// The second Bézier leg along the edge.
    double Handle = 0;
    /// Where the circular arc begins, along the edge and across it.
    double ArcAlong = 0;
    double ArcAcross = 0;

    bool operator==(const EdgeEase&) const = default;
};

/// A rounded corner whose arc is eased into the edge over a stretch that grows with `smoothing`.
namespace SmoothCorner {

double FitRadius(double radius, double width, double height);

/// Short edges, less than (1 + smoothing) radii on each half, get less smoothing.
EdgeEase Ease(double radius, double halfEdge, double smoothing);

} // namespace SmoothCorner
} // namespace VorleQuib
