/*
 * Gives the room each activity needs per phase, with an empty footprint once it is gone.
 */
#include "VorleQuib.Core/LiveActivities/ActivityWingLayout.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib::ActivityWingLayout {

ActivityFootprint Bluetooth(ActivityPhase phase, double rowHeight, double ringSize)
{
    switch (phase) {
    case ActivityPhase::Expanded: return {96, 66};
    // Only the part of the ring taller than the row needs room below: ring 40 in row 32 gives 8.
    case ActivityPhase::Compact: return {35, std::max(0.0, ringSize - rowHeight)};
    default: return {};
    }
}

ActivityFootprint Battery(ActivityPhase phase, double expandedWing)
{
    switch (phase) {
    case ActivityPhase::Expanded: return {expandedWing, 0};
    case ActivityPhase::Compact: return {35, 0};
    default: return {};
    }
}

double BatteryExpandedWingWidth(double labelWidth, double percentWidth)
{
    // The widest need wins: label 60.2 gives 61 + 45 = 106, percent 30.5 gives 31 + 56 = 87, so
    // the result is 106.
    return std::max({84.0, std::ceil(labelWidth) + 35 + 10, std::ceil(percentWidth) + 14 + 7 + 22 + 3 + 10});
}

} // namespace VorleQuib::ActivityWingLayout
