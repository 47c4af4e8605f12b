/*
 * Maps reveal progress to opacity, scale and blur; reduced motion leaves a plain linear fade.
 */
#include "VorleQuib.Core/Overlay/IslandPlan.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

QuibRevealState IslandContentLook::At(double progress, bool reduceMotion) const
{
    const double p = std::clamp(progress, 0.0, 1.0);
    // Raising 0 to the power 0 gives 1, which would show content that should be hidden.
    if (p <= 0 && Fade <= 0)
        return {.Opacity = 0, .Scale = 1, .Offset = 0, .Blur = 0};
    if (reduceMotion)
        return {.Opacity = p, .Scale = 1, .Offset = 0, .Blur = 0};
    return {
        .Opacity = std::pow(p, Fade), .Scale = Scale + (1 - Scale) * p, .Offset = 0, .Blur = (1 - p) * Blur};
}

} // namespace VorleQuib
