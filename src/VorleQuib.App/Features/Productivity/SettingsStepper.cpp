/*
 * Shows a number with a decrease and an increase half, both of which lead to Step. Step moves to
 * the neighbouring multiple of the step, holds it within the range, and then updates the label and
 * reports the value.
 */
#include "VorleQuib.App/Features/Productivity/SettingsStepper.h"

#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace VorleQuib {

SettingsStepper::SettingsStepper(int value, int minimum, int maximum, int step,
                                 std::function<QString(int)> label, std::function<void(int)> changed)
    : minimum_(minimum), maximum_(maximum), step_(std::max(step, 1)), label_(std::move(label)),
      changed_(std::move(changed))
{
    // Checked before the clamp, because std::clamp is undefined for reversed bounds. The step is
    // raised to at least 1 above, so Step never divides by zero.
    if (minimum > maximum)
        throw std::invalid_argument("the stepper's minimum lies above its maximum");
    value_ = std::clamp(value, minimum, maximum);
    SetOrientation(Horizontal);
    Spacing(10);
    valueLabel_ = SettingsUI::Text(label_(value_), 13);
    valueLabel_->TabularDigits().Trimmed();
    valueLabel_->SetTrimming(TextTrimming::None);
    Insert(*valueLabel_);
    auto& pair = Add<StackPanel>(Horizontal).Spacing(1);
    pair.SetVerticalAlignment(VerticalAlignment::Center);
    pair.Insert(Half(Glyphs::Remove, {6, 0, 0, 6}, -1, Strings::Get("StepperDecrease")));
    pair.Insert(Half(Glyphs::Add, {0, 6, 6, 0}, 1, Strings::Get("StepperIncrease")));
}

Element& SettingsStepper::Half(char32_t glyph, VorleQuib::CornerRadius corners, int direction,
                               const QString& name)
{
    auto* half = new Border();
    half->Size(26, 22)
        .CornerRadius(corners)
        .Background(SettingsTheme::Control)
        .AccessibleName(name)
        .Role(AccessibleRole::Button);
    half->Set<FontIcon>(glyph, 10)
        .Family(SettingsTheme::IconFont)
        .Weight(QFont::DemiBold)
        .Foreground(SettingsTheme::White(0.9))
        .Centered()
        .HitTestVisible(false);
    // A press can end by release, by leaving or by lost capture; each restores the opacity, or the
    // half would stay dimmed.
    half->OnPointerPressed([half](PointerArgs&) { half->SetOpacity(0.7); });
    half->OnPointerReleased([half](PointerArgs&) { half->SetOpacity(1); });
    half->OnPointerExited([half](PointerArgs&) { half->SetOpacity(1); });
    half->PointerCaptureLost.Add([half](PointerArgs&) { half->SetOpacity(1); });
    half->OnTap([this, direction] { Step(direction); });
    half->OnDoubleTap([](TapArgs& args) { args.Handled = true; });
    return *half;
}

void SettingsStepper::Step(int direction)
{
    // With a step of 5, 7 goes up to (1 + 1) * 5 = 10 and down to 5 * ceil(0.4) = 5; 10 goes down
    // to 5 * ceil(1) = 5.
    const int candidate =
        direction > 0 ? (value_ / step_ + 1) * step_ : int(step_ * std::ceil(double(value_) / step_ - 1));
    // A bound need not be a multiple: with a maximum of 12, 10 goes up to 12 and from there back
    // down to 10.
    const int next = std::clamp(candidate, minimum_, maximum_);
    if (next == value_)
        return;
    // Value and label are set before the callback, so it finds the stepper already up to date.
    value_ = next;
    valueLabel_->SetText(label_(value_));
    changed_(value_);
}

} // namespace VorleQuib
