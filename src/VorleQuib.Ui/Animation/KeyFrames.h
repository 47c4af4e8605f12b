#pragma once

#include "VorleQuib.Ui/Animation/AnimatedProperty.h"
#include "VorleQuib.Ui/Animation/CubicBezier.h"

#include <cstdint>

namespace VorleQuib {

/// Timed animations of an element's property from its current value to a target, eased by a cubic Bézier and
/// driven by the frame source while any runs. At most one runs per property of an element: a new one takes the
/// place of the old, starting where that one had got to. UI thread only.
class KeyFrames {
public:
    /// A duration that is not a positive number of seconds puts the value there at once.
    static void Start(Element& element, AnimatedProperty property, double target, double seconds,
                      CubicBezier easing);
    /// Leaves the property where the animation had got to.
    static void Stop(const Element& element, AnimatedProperty property);
    static bool IsRunning(const Element& element, AnimatedProperty property);
    static int Count();

    /// Moves every animation to `now` (FrameClock units); the frame handler calls it.
    static void OnFrame(std::int64_t now);
};

} // namespace VorleQuib
