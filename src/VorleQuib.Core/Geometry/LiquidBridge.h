#pragma once

#include <QPointF>

#include <optional>

namespace VorleQuib {

/// The outline that joins two circles like touching drops: StartA, a Bézier through HandleA1 and HandleA2 to
/// EndA, around the second circle to EndB, a Bézier through HandleB1 and HandleB2 to StartB, and around the
/// first circle back.
struct BridgeShape {
    QPointF StartA, HandleA1, HandleA2, EndA;
    QPointF EndB, HandleB1, HandleB2, StartB;

    bool operator==(const BridgeShape&) const = default;
};

struct BridgeCircle {
    QPointF Centre;
    double Radius = 0;
};

/// Every member is needed; the overlay has its own values.
struct BridgeStyle {
    /// How long the handles are, against the radii.
    double HandleRate = 0;
    /// How far around the circles the bridge reaches, 0 to 1.
    double Spread = 0;
    /// The gap from which on the circles are apart.
    double MaximumGap = 0;
    /// How fast the bridge thins out as the gap widens.
    double Power = 0;
};

namespace LiquidBridge {

/// Nothing when the circles are too far apart, one lies inside the other, or either has no radius.
std::optional<BridgeShape> Between(BridgeCircle first, BridgeCircle second, const BridgeStyle& style);

inline QPointF Polar(QPointF origin, double angle, double length);

} // namespace LiquidBridge
} // namespace VorleQuib

#include <cmath>

inline QPointF VorleQuib::LiquidBridge::Polar(QPointF origin, double angle, double length)
{
    return {origin.x() + std::cos(angle) * length, origin.y() + std::sin(angle) * length};
}
