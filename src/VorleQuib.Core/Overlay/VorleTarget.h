#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Motion/Motion.h"
#include "VorleQuib.Core/Overlay/IslandPlan.h"

#include <optional>

namespace VorleQuib {

/// What the overlay window animates to after every change of its state machine. Lengths in DIP.
struct VorleTarget {
    VorleQuib::Size2 Shape;
    /// 0 closed, 1 open; the content's reveal and the shape's open pose follow it.
    double Pose = 0;
    bool Shadowed = false;
    bool ContentVisible = false;
    /// The curve to animate with.
    VorleQuib::Motion Motion;
    /// The pill layout: the shape floats below the screen's edge.
    bool Floating = false;
    /// From the screen's top edge to the shape's top; negative hides the pill above the edge.
    double Top = 0;
    /// Only while the pill is hidden: the thin area at the screen's edge that still takes the pointer.
    std::optional<VorleQuib::Size2> Trigger;
    /// None only in the first target.
    std::optional<IslandPlan> Island;
    /// How far the pill lifts its content toward its top.
    double ContentLift = 0;

    /// Field by field; two NaNs count as equal.
    bool operator==(const VorleTarget& other) const;
};

} // namespace VorleQuib
