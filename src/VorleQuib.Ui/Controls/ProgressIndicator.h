#pragma once

#include "VorleQuib.Ui/Controls/SpinningElement.h"
#include "VorleQuib.Ui/Core/Fluent.h"

namespace VorleQuib {

/// What progress rings and bars share: a value within a range (0 to 100 unless told otherwise), or no value at
/// all while the work cannot say how far it is, and the brushes of the progress and of the track beneath it.
/// While indeterminate and shown it spins on the shared SpinClock.
class ProgressIndicator : public SpinningElement {
public:
    ProgressIndicator();

    void SetValue(double value);
    double Value() const { return value_; }
    void SetRange(double minimum, double maximum);
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    /// The value as a share of the range, 0 to 1.
    double Fraction() const;

    void SetIndeterminate(bool indeterminate);
    bool IsIndeterminate() const { return indeterminate_; }

    void SetForeground(Brush brush);
    const Brush& Foreground() const { return foreground_; }
    void SetTrack(Brush brush);
    const Brush& Track() const { return track_; }

    /// The value while determinate.
    QString AccessibleValue() const override;

protected:
    bool WantsToSpin() const override { return indeterminate_; }

private:
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 100;
    bool indeterminate_ = false;
    Brush foreground_ = QColor(10, 132, 255);
    Brush track_;
};

/// The chained setters of the progress indicators.
template <class Self, class Base>
class ProgressOf : public ElementOf<Self, Base> {
public:
    using Base::Foreground;
    using Base::Track;
    using Base::Value;

    Self& Value(double value)
    {
        this->SetValue(value);
        return this->self();
    }
    Self& Range(double minimum, double maximum)
    {
        this->SetRange(minimum, maximum);
        return this->self();
    }
    Self& Indeterminate(bool indeterminate = true)
    {
        this->SetIndeterminate(indeterminate);
        return this->self();
    }
    Self& Foreground(Brush brush)
    {
        this->SetForeground(std::move(brush));
        return this->self();
    }
    Self& Track(Brush brush)
    {
        this->SetTrack(std::move(brush));
        return this->self();
    }
};

} // namespace VorleQuib
