/*
 * Computes the geometry of the scrolling scale without drawing it or keeping state. Ticks places
 * each minute by its distance from the current value, which stays at the centre, and Dragged turns
 * a drag back into minutes with the same scale factor.
 */
#include "VorleQuib.Core/Timers/PomodoroRuler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace VorleQuib {

int PomodoroRuler::Nearest(double value)
{
    const double rounded = std::round(value);
    if (std::isnan(rounded))
        return 0;
    // Clamping comes before the cast, because converting a double outside int's range is
    // undefined.
    return int(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

std::vector<PomodoroRuler::Tick> PomodoroRuler::Ticks(double value, int cap, double width)
{
    std::vector<Tick> ticks;
    const double centre = width / 2;
    if (centre <= 0)
        return ticks;
    const int nearest = Nearest(value);
    // Minutes beyond the cap fade in as the value passes it: 28 against a cap of 25 gives 0.5, and
    // from 31 on they are no longer dimmed by it.
    const double overflow = std::clamp((value - cap) / 6, 0.0, 1.0);
    const int span = int(std::ceil(centre / MinuteWidth)) + 1;
    const int first = std::max(1, nearest - span);
    const int last = std::min(overflow > 0 ? 90 : cap, nearest + span);
    for (int i = first; i <= last; ++i) {
        const double x = (i - value) * MinuteWidth + centre;
        if (x < -2 || x > width + 2)
            continue;
        double fade = std::max(0.0, 1 - std::abs(x - centre) / centre);
        if (i > cap)
            fade *= overflow;
        Tick tick;
        tick.Minute = i;
        tick.X = x;
        tick.IsCenter = i == nearest;
        tick.Top = tick.IsCenter ? 18 : 19;
        tick.Height = tick.IsCenter ? 24 : 20;
        if (i < nearest) {
            tick.Opacity = 0.6 * fade + 0.35;
            tick.LabelOpacity = 0.55 * fade + 0.4;
        } else {
            tick.Opacity = 0.3 * fade + 0.12;
            tick.LabelOpacity = 0.35 * fade + 0.18;
        }
        if (i % 5 == 0)
            tick.Label = QString::number(i);
        ticks.push_back(tick);
    }
    return ticks;
}

std::array<QPointF, 3> PomodoroRuler::Pointer(double width)
{
    return {QPointF(width / 2 - 5, 49), QPointF(width / 2 + 5, 49), QPointF(width / 2, 43)};
}

double PomodoroRuler::Dragged(double start, double offset, int minimum, int maximum)
{
    // std::clamp needs ordered bounds, so a reversed range is refused first. From 25, dragging 22
    // to the right gives 23.
    if (minimum > maximum)
        throw std::invalid_argument("the ruler's minimum lies above its maximum");
    return std::clamp(start - offset / MinuteWidth, double(minimum), double(maximum));
}

} // namespace VorleQuib
