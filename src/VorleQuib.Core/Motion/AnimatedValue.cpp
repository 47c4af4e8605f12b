#include "VorleQuib.Core/Motion/AnimatedValue.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <numbers>

namespace VorleQuib {

AnimatedValue::AnimatedValue(double value, double epsilon)
    : epsilon_(epsilon), from_(value), value_(value), target_(value)
{
}

void AnimatedValue::AnimateTo(double target, const VorleQuib::Motion& motion)
{
    if (target == target_ && motion == motion_ && !settled_)
        return;
    target_ = target;
    motion_ = motion;
    from_ = value_;
    elapsed_ = 0;
    settled_ = std::abs(value_ - target) < epsilon_ && std::abs(velocity_) < epsilon_;
    if (settled_)
        Snap(target);
}

void AnimatedValue::Snap(double value)
{
    target_ = value;
    value_ = value;
    velocity_ = 0;
    settled_ = true;
}

bool AnimatedValue::Step(double dt)
{
    if (settled_ || !(dt > 0))
        return !settled_;
    if (const auto* spring = std::get_if<SpringMotion>(&motion_))
        StepSpring(*spring, dt);
    else if (const auto* ease = std::get_if<EaseInOutMotion>(&motion_))
        StepEase(*ease, dt);
    return !settled_;
}

void AnimatedValue::StepSpring(const SpringMotion& spring, double dt)
{
    const double omega = 2 * std::numbers::pi / spring.Response;
    const double stiffness = omega * omega;
    const double damping = 2 * spring.DampingFraction * omega;
    const int steps = std::max(1, Saturate(std::ceil(dt / MaxSubStep)));
    const double h = dt / steps;
    for (int step = 0; step < steps; ++step) {
        const double acceleration = -stiffness * (value_ - target_) - damping * velocity_;
        velocity_ += acceleration * h;
        value_ += velocity_ * h;
    }
    if (std::abs(value_ - target_) < epsilon_ && std::abs(velocity_) < 10 * epsilon_)
        Snap(target_);
}

void AnimatedValue::StepEase(const EaseInOutMotion& ease, double dt)
{
    elapsed_ += dt;
    const double p = std::clamp(elapsed_ / ease.Duration, 0.0, 1.0);
    const double e = p < 0.5 ? 2 * p * p : 1 - (2 - 2 * p) * (2 - 2 * p) / 2;
    const double next = from_ + (target_ - from_) * e;
    velocity_ = (next - value_) / dt;
    value_ = next;
    if (p >= 1)
        Snap(target_);
}

} // namespace VorleQuib
