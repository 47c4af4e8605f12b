/*
 * Maps the opening progress to the look of the content through two overlapping eased ramps, one
 * early and one late.
 */
#include "VorleQuib.Core/Overlay/QuibReveal.h"

#include <algorithm>

namespace VorleQuib {

double QuibReveal::Smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

QuibRevealState QuibReveal::Compute(double progress, bool translucent, bool reduceMotion)
{
    // Runs from 0.78 to 1; at 0.89 it is 0.5, so opaque content has scale 0.98 and blur 4.
    const double late = Smoothstep((progress - 0.78) / 0.22);
    if (!translucent)
        return reduceMotion ? QuibRevealState{late, 1, 0, 0}
                            : QuibRevealState{late, 0.96 + 0.04 * late, 0, (1 - late) * 8};
    const double early = Smoothstep((progress - 0.3) / 0.65);
    return reduceMotion ? QuibRevealState{early, 1, 0, 0}
                        : QuibRevealState{early, 0.94 + 0.06 * early, (1 - early) * 8, (1 - late) * 12};
}

} // namespace VorleQuib
