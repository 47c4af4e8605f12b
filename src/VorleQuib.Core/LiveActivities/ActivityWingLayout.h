#pragma once

#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"
#include "VorleQuib.Core/LiveActivities/LiveActivityModel.h"

/// The wing arithmetic of the Bluetooth and battery activities, in device-independent pixels.
namespace VorleQuib::ActivityWingLayout {

ActivityFootprint Bluetooth(ActivityPhase phase, double rowHeight, double ringSize);
ActivityFootprint Battery(ActivityPhase phase, double expandedWing);
/// Room for the widest label (after 35 of icon and 10 of margin) and for "100%" beside the drawn battery.
double BatteryExpandedWingWidth(double labelWidth, double percentWidth);

} // namespace VorleQuib::ActivityWingLayout
