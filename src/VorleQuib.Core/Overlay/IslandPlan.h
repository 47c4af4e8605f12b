#pragma once

#include "VorleQuib.Core/Motion/Motion.h"
#include "VorleQuib.Core/Overlay/QuibReveal.h"

#include <optional>

namespace VorleQuib {

/// The kinds of change of the overlay's shape, each moved in its own way.
enum class IslandTransition {
    Appear,
    Expand,
    PressExpand,
    AppearExpand,
    Collapse,
    Dismiss,
    Resize,
    Press,
    Release
};

/// A waypoint of the width. The width first travels toward the smaller of Width and its final width while the
/// top rises TopLift above its final value; after At seconds both go on to their final values with Then.
struct IslandVia {
    double Width = 0;
    double At = 0;
    VorleQuib::Motion Then;
    double TopLift = 0;

    bool operator==(const IslandVia&) const = default;
};

/// How the content looks while it is revealed.
struct IslandContentLook {
    /// In device-independent pixels, while hidden.
    double Blur = 0;
    /// While hidden.
    double Scale = 1;
    /// The exponent of the opacity over the reveal.
    double Fade = 1;

    /// The look at `progress` of the reveal, 0 hidden to 1 shown.
    QuibRevealState At(double progress, bool reduceMotion) const;

    bool operator==(const IslandContentLook&) const = default;
};

/// How one change of the shape moves: its width, its height (with the top and the open pose), the reveal of its
/// content and its shadow.
struct IslandPlan {
    IslandTransition Kind = IslandTransition::Resize;
    VorleQuib::Motion Width;
    VorleQuib::Motion Height;
    /// Only for a collapse onto a shape wider than the handle.
    std::optional<IslandVia> Via;
    DelayedMotion Content;
    IslandContentLook Look;
    VorleQuib::Motion Shadow;

    bool operator==(const IslandPlan&) const = default;
};

} // namespace VorleQuib
