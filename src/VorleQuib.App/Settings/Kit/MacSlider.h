#pragma once

#include "VorleQuib.Ui/Controls/Slider.h"

namespace VorleQuib {

/// The slider of the settings: a thin accent track with a round white thumb that snaps to the step, and, when
/// asked for, a dot under every step (only for 2 to 59 steps). ValueChanged is raised for pointer gestures
/// only; SetValue from code raises nothing.
class MacSlider : public ElementOf<MacSlider, SliderBase> {
public:
    /// Throws std::invalid_argument when `minimum` exceeds `maximum`.
    MacSlider(double minimum, double maximum, double step, double value, bool tickMarks);

    /// How many dots the last layout drew.
    int TickCount() const;
    /// Where the dots' centres lie, in the slider's coordinates.
    std::vector<QPointF> TickCentres() const;

    MacSlider& OnValueChanged(std::function<void(double)> handler)
    {
        ValueChanged.Add(std::move(handler));
        return *this;
    }

    QString AccessibleValue() const override;

protected:
    QSizeF ArrangeOverride(QSizeF size) override;

private:
    class Ticks;
    Ticks* ticks_;
};

} // namespace VorleQuib
