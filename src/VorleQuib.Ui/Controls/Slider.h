#pragma once

#include "VorleQuib.Ui/Layout/Border.h"

namespace VorleQuib {

/// The round knob of a slider: an element child of the slider, so that a walk from it up the tree finds the
/// slider.
class SliderThumb : public BorderOf<SliderThumb> {};

/// A value in a range, picked by dragging a thumb along a track or with the arrow keys. The value snaps to the
/// step (a step of 0 or less: continuous). A press on the track jumps to it and captures the pointer, so the
/// drag goes on outside the slider. ValueChanged is raised for the user's gestures only, after the look
/// changed; setting the value from code raises nothing.
class SliderBase : public Element {
public:
    SliderBase();

    /// Throws std::invalid_argument when `minimum` exceeds `maximum`.
    void SetRange(double minimum, double maximum);
    void SetStep(double step);
    /// Clamped to the range; not snapped, so that a typed value stays as typed.
    void SetValue(double value);
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    double Step() const { return step_; }
    double Value() const { return value_; }
    bool IsDragging() const { return dragging_; }
    /// Off: the slider is moved by the pointer alone. It takes no keyboard focus, not even on a press, and
    /// ignores keys. On by default.
    void SetKeyboardHandling(bool on);
    bool HasKeyboardHandling() const { return keyboard_; }

    /// `value` clamped to the range and snapped to the step (halves to even).
    double Snap(double value) const;

    void SetThumbSize(double diameter);
    void SetTrackHeight(double height);
    void SetTrackBrush(Brush brush);
    void SetFillBrush(Brush brush);

    Border& Track() const { return *track_; }
    Border& Fill() const { return *fill_; }
    SliderThumb& Thumb() const { return *thumb_; }

    Event<double> ValueChanged;

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;
    bool HitsBackground() const override { return true; }

private:
    /// Applies a value the user asked for: snapped, placed and announced when it changed.
    void Choose(double value);
    void MoveTo(double x);
    double Usable() const;

    Border* track_;
    Border* fill_;
    SliderThumb* thumb_;
    double minimum_ = 0, maximum_ = 100, step_ = 1, value_ = 0;
    double thumbSize_ = 18, trackHeight_ = 4;
    bool dragging_ = false;
    bool keyboard_ = true;
};

class Slider : public ElementOf<Slider, SliderBase> {
public:
    Slider() = default;
    Slider(double minimum, double maximum, double step, double value)
    {
        SetRange(minimum, maximum);
        SetStep(step);
        SetValue(value);
    }
    Slider& OnValueChanged(std::function<void(double)> handler)
    {
        ValueChanged.Add(std::move(handler));
        return *this;
    }
};

} // namespace VorleQuib
