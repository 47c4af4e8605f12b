#pragma once

#include "VorleQuib.Ui/Layout/StackPanel.h"

namespace VorleQuib {

class Border;

/// A small drawn battery: a body 22 x 11 holding a level bar, and a cap beside it.
class BatteryGlyph final : public PanelOf<BatteryGlyph, StackPanelBase> {
public:
    BatteryGlyph();

    /// The level is `fraction` (clamped to 0..1) of 18 wide, at least 2; the outline takes the colour at 0.45.
    void Set(double fraction, const QColor& color);

    const Border& Level() const { return *level_; }

private:
    Border* body_;
    Border* level_;
    Border* cap_;
};

} // namespace VorleQuib
