#pragma once

#include "VorleQuib.Core/Motion/AnimatedValue.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"

#include <functional>
#include <optional>

namespace VorleQuib {

/// One number sprung or eased on every drawn frame, handed to `apply` at each step: row offsets, colour mixes.
/// It takes the frame callback only while it moves, and snaps when the system has animations turned off.
class FrameAnimation {
public:
    FrameAnimation(std::function<void(double)> apply, double initial, double tolerance);

    void AnimateTo(double target, const Motion& motion);
    void Snap(double value);
    /// Leaves the value where it got to.
    void Stop();

    double Value() const { return value_.Value(); }
    double Target() const { return value_.Target(); }
    bool IsRunning() const { return bool(frames_); }

private:
    void OnFrame();

    std::function<void(double)> apply_;
    AnimatedValue value_;
    FrameSource::Subscription frames_;
    std::optional<std::int64_t> lastFrame_;
};

} // namespace VorleQuib
