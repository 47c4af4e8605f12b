#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

namespace VorleQuib {

class Border;

/// A small drawn battery: a body 22 x 11 holding a level bar, and a cap beside it.
class BatteryGlyph final : public PanelOf<BatteryGlyph, StackPanelBase> {
public:
    BatteryGlyph();

    /// The level is `fraction` (clamped to 0..1) of 18 wide, at least 2; the outline takes the colour at 0.45.
    void Set(double fraction, QColor color);

    const Border& Level() const { return *level_; }

private:
    Border* body_;
    Border* level_;
    Border* cap_;
};

/// A ring of the charge: an arc from twelve o'clock, clockwise, over a faint track of the same tint.
class ChargeRing final : public PanelOf<ChargeRing, GridPanel> {
public:
    ChargeRing(double size, double stroke, double trackOpacity);

    void SetTint(QColor tint);
    /// Clamped to 0..1; not a number counts as 0.
    void SetFraction(double fraction);

private:
    Ellipse* track_;
    Ellipse* full_;
    Path* arc_;
    double size_;
    double stroke_;
    double trackOpacity_;
    QColor tint_;
    double fraction_ = -1;
};

} // namespace VorleQuib
