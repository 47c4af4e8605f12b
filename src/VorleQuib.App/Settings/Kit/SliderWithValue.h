#pragma once

#include "VorleQuib.App/Settings/Kit/MacSlider.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

namespace VorleQuib {

/// A slider followed by a small box that shows its value as a whole number and takes a typed one. Every
/// committed value, dragged or typed, goes to the change callback; a typed value is clamped to the range but
/// not snapped, and an unreadable one puts the box back to the current value.
class SliderWithValue : public PanelOf<SliderWithValue, StackPanelBase> {
public:
    SliderWithValue(double minimum, double maximum, double step, double value,
                    std::function<void(double)> changed, double width = 220);

    MacSlider& Slider() const { return *slider_; }
    TextBox& ValueBox() const { return *box_; }

    /// Writes the value from code: the slider and the box follow; the callback is not called.
    void SetValue(double value);

    /// Rounded half to even and written in the user's number format, without group separators.
    static QString Format(double value);
    /// The typed text as a number in the user's number format, blanks around it allowed; nothing when it is
    /// not one.
    static std::optional<double> Parse(const QString& text);

private:
    void Commit();

    std::function<void(double)> changed_;
    MacSlider* slider_;
    TextBox* box_;
};

} // namespace VorleQuib
