#pragma once

#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <functional>

namespace VorleQuib {

class TextBlock;

/// An integer stepper of the productivity settings panes: the value's label, then a minus and a plus half
/// that move it to the previous or next multiple of the step within the range. Two quick clicks are one step.
class SettingsStepper : public StackPanel {
public:
    /// Throws std::invalid_argument when minimum > maximum. A step below 1 is 1; the value is held in range
    /// without telling `changed`.
    SettingsStepper(int value, int minimum, int maximum, int step, std::function<QString(int)> label,
                    std::function<void(int)> changed);

    /// Down for a direction of 0 or less, up otherwise.
    void Step(int direction);
    int Value() const { return value_; }

private:
    Element& Half(char32_t glyph, VorleQuib::CornerRadius corners, int direction, const QString& name);

    int minimum_;
    int maximum_;
    int step_;
    int value_;
    std::function<QString(int)> label_;
    std::function<void(int)> changed_;
    TextBlock* valueLabel_;
};

} // namespace VorleQuib
