#pragma once

namespace VorleQuib {

/// How the panel's content looks at one point of the opening.
struct QuibRevealState {
    double Opacity = 1;
    double Scale = 1;
    /// Downward, in device-independent pixels.
    double Offset = 0;
    /// Blur radius, in device-independent pixels.
    double Blur = 0;

    bool operator==(const QuibRevealState&) const = default;
};

namespace QuibReveal {

/// x clamped to 0 … 1, eased: x² (3 − 2x).
double Smoothstep(double x);

/// `progress` is the panel's open progress, 0 … 1. Opaque, the content shows only in the last fifth of the
/// opening; translucent, it fades in from 30 % with a slide, and a blur that clears late.
QuibRevealState Compute(double progress, bool translucent, bool reduceMotion);

} // namespace QuibReveal
} // namespace VorleQuib
