#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <optional>

namespace VorleQuib {

/// A circular progress ring for a fraction from 0 to 1, drawn clockwise from the top over a faint track, with
/// an optional element in its middle.
class ArcRing : public ElementOf<ArcRing, GridPanel> {
public:
    /// `centre`, when given, is taken and drawn on top.
    ArcRing(double size, double thickness, QColor color, Element* centre = nullptr);

    /// Nothing, or a fraction outside 0..1, is clamped. Next to nothing shows the track alone, next to all the
    /// full circle.
    void Set(std::optional<double> fraction);

    const Path& Arc() const { return *arc_; }
    bool ShowsFullCircle() const { return !full_->IsCollapsed(); }

private:
    Ellipse* full_;
    Path* arc_;
    double size_;
    double thickness_;
};

} // namespace VorleQuib
