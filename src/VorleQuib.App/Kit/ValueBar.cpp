/*
 * Layers a track and a left-aligned fill in one grid, then shows a level by resizing the fill
 * alone.
 */
#include "VorleQuib.App/Kit/ValueBar.h"

#include "VorleQuib.App/Kit/Visuals.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>

namespace VorleQuib {

ValueBar::ValueBar(double width, QColor color, double height) : width_(width)
{
    Size(width, height).HitTestVisible(false);
    Add<Border>().Background(Visuals::White(0.08)).CornerRadius(height / 2);
    fill_ =
        &Add<Border>().Background(color).CornerRadius(height / 2).HAlign(HorizontalAlignment::Left).Width(0);
}

void ValueBar::Set(std::optional<double> fraction)
{
    const double f = std::clamp(fraction.value_or(0), 0.0, 1.0);
    // At a width of 60, 0.5 fills 30, while nothing counts as 0 and empties the bar.
    fill_->SetWidth(RoundEven(width_ * f, 1));
}

double ValueBar::FillWidth() const
{
    return fill_->Width();
}

} // namespace VorleQuib
