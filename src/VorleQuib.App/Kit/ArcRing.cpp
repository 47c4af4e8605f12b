/*
 * Stacks a faint track, a full circle and an arc in one cell, and Set shows the circle, the arc or
 * neither over the track.
 */
#include "VorleQuib.App/Kit/ArcRing.h"

#include "VorleQuib.App/Kit/Visuals.h"

#include <algorithm>

namespace VorleQuib {

ArcRing::ArcRing(double size, double thickness, QColor color, Element* centre)
    : size_(size), thickness_(thickness)
{
    Size(size, size).HitTestVisible(false);
    Add<Ellipse>().Stroke(Visuals::White(0.09), thickness);
    full_ = &Add<Ellipse>().Stroke(color, thickness).Collapsed();
    arc_ = &Add<Path>().Stroke(color, thickness).RoundCaps();
    if (centre)
        Insert(*centre);
}

void ArcRing::Set(std::optional<double> fraction)
{
    const double f = std::clamp(fraction.value_or(0), 0.0, 1.0);
    full_->SetCollapsed(f < 0.999);
    if (f <= 0.001 || f >= 0.999) {
        arc_->SetData({});
        return;
    }
    // The radius runs along the middle of the stroke: size 40 and thickness 4 give r = 18, so the
    // outer edge lies at 20, on the bounds. A fraction of 0.25 sweeps 90 degrees, to three
    // o'clock.
    const double c = size_ * 0.5, r = (size_ - thickness_) * 0.5;
    QPainterPath arc;
    arc.moveTo(c, c - r);
    // Qt counts angles counter-clockwise from three o'clock: start at twelve and turn clockwise.
    arc.arcTo(QRectF(c - r, c - r, 2 * r, 2 * r), 90, -360 * f);
    arc_->SetData(arc);
}

} // namespace VorleQuib
