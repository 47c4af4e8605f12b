/*
 * Moves a value towards a target frame by frame and passes each step to a callback. The frame
 * subscription exists only while the value moves: AnimateTo opens it, and Snap, Stop or arrival
 * closes it.
 */
#include "VorleQuib.App/Features/Productivity/FrameAnimation.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Core/Diagnostics/FrameClock.h"

#include <algorithm>

namespace VorleQuib {

FrameAnimation::FrameAnimation(std::function<void(double)> apply, double initial, double tolerance)
    : apply_(std::move(apply)), value_(initial, tolerance)
{
}

void FrameAnimation::AnimateTo(double target, const Motion& motion)
{
    if (ProductivityUI::ReduceMotion()) {
        Snap(target);
        return;
    }
    value_.AnimateTo(target, motion);
    // A new target during a run keeps the subscription and the frame timing.
    if (!frames_) {
        lastFrame_.reset();
        frames_ = FrameSource::Subscribe([this] { OnFrame(); });
    }
}

void FrameAnimation::Snap(double value)
{
    Stop();
    value_.Snap(value);
    apply_(value);
}

void FrameAnimation::Stop()
{
    frames_.Reset();
}

void FrameAnimation::OnFrame()
{
    const auto scope = FrameAudit::Time("frame animation");
    // The first frame counts as 1/60 s; later steps are capped, so a 200 ms stall advances only
    // 0.05 s.
    const std::int64_t now = FrameClock::Now();
    // FrameClock counts 100-ns ticks.
    const double dt = lastFrame_ ? std::clamp(double(now - *lastFrame_) / 1e7, 0.0, 0.05) : 1.0 / 60;
    lastFrame_ = now;
    const bool moving = value_.Step(dt);
    apply_(value_.Value());
    if (!moving)
        Stop();
}

} // namespace VorleQuib
