/*
 * Draws a small battery from three borders, whose level bar and colours are set together by Set.
 */
#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryGlyph.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

BatteryGlyph::BatteryGlyph()
{
    SetOrientation(Orientation::Horizontal);
    SetSpacing(1);
    VAlign(VerticalAlignment::Center).HitTestVisible(false);
    body_ = &Add<Border>().Size(22, 11).BorderThickness(1).Padding(1).CornerRadius(3);
    // The border and the padding take 2 each from both dimensions, which leaves 18 x 7 of the 22 x
    // 11 body.
    level_ = &body_->Set<Border>().HAlign(HorizontalAlignment::Left).Height(7).CornerRadius(1.8);
    cap_ = &Add<Border>().Size(2, 4).CornerRadius(1).VAlign(VerticalAlignment::Center);
    Set(0, Qt::white);
}

void BatteryGlyph::Set(double fraction, const QColor& color)
{
    // Infinity and NaN count as empty, since clamp would let NaN through. A fraction of 0.5 gives
    // a bar 9 wide; 0.05 would give 0.9 and is raised to 2.
    const double level = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    level_->SetWidth(std::max(2.0, level * 18));
    level_->SetBackground(ActivityVisuals::WithAlpha(color, 1));
    body_->SetBorderBrush(ActivityVisuals::WithAlpha(color, 0.45));
    cap_->SetBackground(ActivityVisuals::WithAlpha(color, 0.45));
}

} // namespace VorleQuib
