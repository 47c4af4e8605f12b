#pragma once

#include "VorleQuib.Core/Motion/Motion.h"

namespace VorleQuib {

/// One double driven toward a target, stepped by its owner once a frame with the frame's duration.
class AnimatedValue {
public:
    /// At rest on `value`. `epsilon` is how close counts as arrived.
    explicit AnimatedValue(double value = 0, double epsilon = 0.001);

    double Value() const { return value_; }
    double Velocity() const { return velocity_; }
    double Target() const { return target_; }
    bool IsSettled() const { return settled_; }
    const VorleQuib::Motion& Motion() const { return motion_; }

    /// Repeating the running request changes nothing, so callers may ask every frame.
    void AnimateTo(double target, const VorleQuib::Motion& motion);
    /// Jumps there and rests.
    void Snap(double value);
    /// Advances by `dt` seconds; true while still moving. Never allocates.
    bool Step(double dt);

    /// A spring is integrated in steps of at most this long, which keeps stiff springs stable on long frames.
    static constexpr double MaxSubStep = 1.0 / 480;

private:
    void StepSpring(const SpringMotion& spring, double dt);
    void StepEase(const EaseInOutMotion& ease, double dt);

    VorleQuib::Motion motion_ = SpringMotion{0.5, 1.0};
    double epsilon_;
    double from_;
    double elapsed_ = 0;
    double value_;
    double velocity_ = 0;
    double target_;
    bool settled_ = true;
};

} // namespace VorleQuib
