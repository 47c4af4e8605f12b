#pragma once

namespace VorleQuib {

/// An easing curve from (0, 0) to (1, 1) through two control points, as style sheets give them: X1 and X2 lie
/// in 0..1, the Y values may overshoot.
struct CubicBezier {
    double X1 = 0;
    double Y1 = 0;
    double X2 = 1;
    double Y2 = 1;

    /// The eased value at `progress`, which is clamped to 0..1.
    double At(double progress) const;

    bool operator==(const CubicBezier&) const = default;
};

} // namespace VorleQuib
