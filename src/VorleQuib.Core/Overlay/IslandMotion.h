#pragma once

#include "VorleQuib.Core/Overlay/IslandPlan.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

namespace VorleQuib {

/// The shape as the island motion sees it, before or after a change.
struct IslandState {
    /// The panel is open (the pose is above 0).
    bool Open = false;
    /// The floating pill is hidden above the screen's edge; before a change also when it was not floating.
    /// Never in the cut-out style.
    bool Gone = false;
    bool Pressed = false;
    bool Hovered = false;
};

/// Classifies each change of the overlay's shape and plans how it moves.
namespace IslandMotion {

IslandTransition Between(IslandState was, IslandState is);

/// `shapeWidth` is the width the shape moves to. Opening and closing follow the open-speed setting; presses,
/// hovers and resizes do not.
IslandPlan Plan(IslandTransition kind, const GeneralSettings& settings, bool reduceMotion, double shapeWidth);

} // namespace IslandMotion
} // namespace VorleQuib
