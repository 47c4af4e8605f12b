/*
 * Derives each bar's swing from its index through a hash that keeps no state, so a bar gets the
 * same values on every call. Measured levels, where present, replace only the base of the swing.
 */
#include "VorleQuib.Core/Overlay/IslandLevelMeter.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

double Fraction(double value)
{
    return value - std::floor(value);
}

double Hash(double x)
{
    return Fraction(std::sin(x * 127.1 + 311.7) * 43758.5453);
}

bool HasLevel(int bar, std::span<const double> levels)
{
    return bar >= 0 && std::size_t(bar) < levels.size();
}

} // namespace

double IslandLevelMeter::High(int bar, std::span<const double> levels)
{
    if (HasLevel(bar, levels))
        return std::clamp(levels[std::size_t(bar)], 0.12, 1.0);
    return 0.55 + 0.45 * Hash(bar + 17);
}

double IslandLevelMeter::Low(int bar, std::span<const double> levels)
{
    // High is at least 0.12, so the floor of 0.1 still leaves the bar room to move.
    if (HasLevel(bar, levels))
        return std::max(0.1, High(bar, levels) * (0.4 + 0.1 * Hash(bar)));
    return 0.22 + 0.12 * Hash(bar);
}

double IslandLevelMeter::Period(int bar)
{
    return 0.42 + 0.5 * Hash(bar + 5);
}

double IslandLevelMeter::Phase(int bar)
{
    // Dividing by the period turns an offset in seconds into cycles; only the fraction of a cycle
    // matters.
    return Fraction(0.8 * Hash(bar + 9) / Period(bar));
}

} // namespace VorleQuib
