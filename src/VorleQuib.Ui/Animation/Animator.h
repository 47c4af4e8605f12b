#pragma once

#include "VorleQuib.Ui/Animation/AnimatedProperty.h"

#include "VorleQuib.Core/Motion/Motion.h"

#include <cstdint>

namespace VorleQuib {

/// Springs one property of an element toward a target on the shared frame loop. Callers keep no animation
/// objects: they call Spring again with a new target whenever their state changes, and Set to jump. The frame
/// handler is subscribed only while a spring runs. UI thread only.
class Animator {
public:
    using Property = AnimatedProperty;

    /// Starts or retargets the spring of that property; repeating the running request changes nothing. The
    /// spring waits `delay` seconds before it moves. A timed animation of the property stops. A target that is
    /// not a finite number is ignored.
    static void Spring(Element& element, Property property, double target, const Motion& motion,
                       double delay = 0);
    /// Writes the value at once and cancels any spring or timed animation of that property.
    static void Set(Element& element, Property property, double value);
    /// Cancels the spring of that property, leaving the value where it got to.
    static void Cancel(const Element& element, Property property);

    static bool IsRunning();
    static bool IsAnimating(const Element& element, Property property);

    /// Advances every spring to `now` (FrameClock units); the frame handler calls it. A frame moves springs by
    /// at most 50 ms, and the first frame after a pause by 1/60 s.
    static void OnFrame(std::int64_t now);
};

} // namespace VorleQuib
