#pragma once

#include <QString>

#include <variant>

namespace VorleQuib {

/// A damped spring. `Response` is the period of the undamped oscillation in seconds; a `DampingFraction` of 1
/// is critical, below 1 it overshoots.
struct SpringMotion {
    double Response = 0.5;
    double DampingFraction = 1.0;

    /// A bounce of 0 is critical damping, above 0 overshoots, below 0 is overdamped.
    static SpringMotion Spring(double response, double bounce);
    static SpringMotion SmoothExtraBounce(double extra);
    static SpringMotion Bouncy(double response, double extra);

    /// A factor above 1 is faster.
    SpringMotion WithSpeed(double factor) const;

    bool operator==(const SpringMotion&) const = default;
};

/// A quadratic ease in and out over a fixed time, in seconds.
struct EaseInOutMotion {
    double Duration = 0.2;

    bool operator==(const EaseInOutMotion&) const = default;
};

/// How a value travels to its target.
using Motion = std::variant<SpringMotion, EaseInOutMotion>;

/// A motion that starts after a delay, in seconds.
struct DelayedMotion {
    VorleQuib::Motion Motion;
    double Delay = 0;

    bool operator==(const DelayedMotion&) const = default;
};

/// For logs: "SpringMotion { Response = 0.5, DampingFraction = 1 }".
QString ToString(const Motion& motion);
QString ToString(const DelayedMotion& motion);

} // namespace VorleQuib
