/*
 * Keeps the state that progress controls paint from and asks for a repaint when it is set; a
 * change of the indeterminate flag also re-evaluates the spinning.
 */
#include "VorleQuib.Ui/Controls/ProgressIndicator.h"

#include <cmath>

namespace VorleQuib {

ProgressIndicator::ProgressIndicator()
{
    SetAccessibleRole(AccessibleRole::ProgressBar);
}

void ProgressIndicator::SetValue(double value)
{
    // The value is stored unclamped, so it survives a later SetRange; Fraction clamps it.
    if (std::isnan(value) || std::exchange(value_, value) == value)
        return;
    update();
}

void ProgressIndicator::SetRange(double minimum, double maximum)
{
    if (std::isnan(minimum) || std::isnan(maximum))
        return;
    minimum_ = minimum;
    // A maximum below the minimum collapses the range: 10 to 5 becomes 10 to 10, for which
    // Fraction gives 0 instead of dividing by zero.
    maximum_ = std::max(minimum, maximum);
    update();
}

double ProgressIndicator::Fraction() const
{
    if (maximum_ <= minimum_)
        return 0;
    return std::clamp((value_ - minimum_) / (maximum_ - minimum_), 0.0, 1.0);
}

QString ProgressIndicator::AccessibleValue() const
{
    return indeterminate_ ? QString() : QString::number(value_);
}

void ProgressIndicator::SetIndeterminate(bool indeterminate)
{
    if (std::exchange(indeterminate_, indeterminate) == indeterminate)
        return;
    UpdateSpinning();
    update();
}

void ProgressIndicator::SetForeground(Brush brush)
{
    if (foreground_ == brush)
        return;
    foreground_ = std::move(brush);
    update();
}

void ProgressIndicator::SetTrack(Brush brush)
{
    if (track_ == brush)
        return;
    track_ = std::move(brush);
    update();
}

} // namespace VorleQuib
