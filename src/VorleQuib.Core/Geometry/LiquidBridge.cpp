/*
 * Computes the neck that joins two circles: first the points where it leaves each circle, then the
 * Bézier handles at those points. As the gap widens, the points draw together and the handles may
 * shorten, until no shape is returned.
 */
#include "VorleQuib.Core/Geometry/LiquidBridge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VorleQuib {
namespace {

double SafeAcos(double value)
{
    // Rounding can push a cosine slightly past 1, where acos would give NaN.
    return std::acos(std::clamp(value, -1.0, 1.0));
}

double Distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

std::optional<BridgeShape> LiquidBridge::Between(BridgeCircle first, BridgeCircle second,
                                                 const BridgeStyle& style)
{
    constexpr double pi = std::numbers::pi;
    const auto [c1, r1] = first;
    const auto [c2, r2] = second;
    const double d = Distance(c1, c2);
    const double gap = d - r1 - r2;
    if (r1 <= 0 || r2 <= 0 || d <= std::abs(r1 - r2) || gap >= style.MaximumGap)
        return std::nullopt;

    // Overlapping circles count as gap 0. With Spread 0.5, Power 2 and half the maximum gap, v is
    // 0.125.
    const double v = style.Spread * std::pow(1 - std::max(0.0, gap) / style.MaximumGap, style.Power);
    if (v <= 0.0001)
        return std::nullopt;

    double u1 = 0;
    double u2 = 0;
    // Half-angles to the points where overlapping circles cross, by the law of cosines.
    if (d < r1 + r2) {
        u1 = SafeAcos((r1 * r1 + d * d - r2 * r2) / (2 * r1 * d));
        u2 = SafeAcos((r2 * r2 + d * d - r1 * r1) / (2 * r2 * d));
    }
    const double alpha = std::atan2(c2.y() - c1.y(), c2.x() - c1.x());
    const double beta = SafeAcos((r1 - r2) / d);

    // v moves each point from the crossing or centre line, at 0, to the common outer tangent, at
    // 1.
    const double a1 = alpha + u1 + (beta - u1) * v;
    const double b1 = alpha - u1 - (beta - u1) * v;
    const double a2 = alpha + pi - u2 - (pi - u2 - beta) * v;
    const double b2 = alpha - pi + u2 + (pi - u2 - beta) * v;

    BridgeShape shape;
    shape.StartA = Polar(c1, a1, r1);
    shape.StartB = Polar(c1, b1, r1);
    shape.EndA = Polar(c2, a2, r2);
    shape.EndB = Polar(c2, b2, r2);

    const double k = std::min(v * style.HandleRate, Distance(shape.StartA, shape.EndA) / (r1 + r2)) *
                     std::min(1.0, 2 * d / (r1 + r2));
    // A quarter turn from the radius follows the circle's tangent, so the curve joins without a
    // corner.
    shape.HandleA1 = Polar(shape.StartA, a1 - pi / 2, r1 * k);
    shape.HandleA2 = Polar(shape.EndA, a2 + pi / 2, r2 * k);
    shape.HandleB1 = Polar(shape.EndB, b2 - pi / 2, r2 * k);
    shape.HandleB2 = Polar(shape.StartB, b1 + pi / 2, r1 * k);
    return shape;
}

} // namespace VorleQuib
