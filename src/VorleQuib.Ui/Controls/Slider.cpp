/*
 * Turns pointer positions and key presses into a number within a range, and shows it with a track,
 * a fill and a thumb. Both kinds of input end in Choose, which snaps, stores, lays out and then
 * raises ValueChanged, while SetValue and SetRange store a clamped value silently. The look is
 * derived from value_ during arrange, so code that changes the value must also invalidate the
 * arrangement.
 */
#include "VorleQuib.Ui/Controls/Slider.h"

#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Popups/PopupStyle.h"

#include <cmath>
#include <stdexcept>

namespace VorleQuib {

SliderBase::SliderBase() : track_(new Border), fill_(new Border), thumb_(new SliderThumb)
{
    track_->Background(QColor(255, 255, 255, 31)).HitTestVisible(false);
    fill_->Background(PopupStyle::Accent).HitTestVisible(false);
    thumb_->Background(Qt::white).Outline(QColor(0, 0, 0, 40), 0.5);
    InsertChild(*track_);
    InsertChild(*fill_);
    InsertChild(*thumb_);
    // These setters push the member defaults into the children, so they must come after the
    // children exist.
    SetTrackHeight(trackHeight_);
    SetThumbSize(thumbSize_);
    SetHeight(26);
    SetMinWidth(120);
    SetCursorShape(Qt::PointingHandCursor);
    SetFocusable(true);
    SetAccessibleRole(AccessibleRole::Slider);

    PointerPressed.Add([this](PointerArgs& args) {
        if (args.Button != Qt::LeftButton)
            return;
        args.Handled = true;
        // Set before the jump, so that a ValueChanged handler run by MoveTo already sees
        // IsDragging as true.
        dragging_ = true;
        CapturePointer();
        if (keyboard_)
            Focus();
        MoveTo(args.PositionIn(*this).x());
    });
    PointerMoved.Add([this](PointerArgs& args) {
        if (dragging_)
            MoveTo(args.PositionIn(*this).x());
    });
    PointerReleased.Add([this](PointerArgs&) {
        dragging_ = false;
        ReleasePointerCapture();
    });
    // Capture can end without a release; the thumb would otherwise keep following the pointer.
    PointerCaptureLost.Add([this](PointerArgs&) { dragging_ = false; });
    KeyDown.Add([this](KeyArgs& args) {
        if (!keyboard_)
            return;
        const double range = maximum_ - minimum_;
        // A continuous slider moves by a hundredth of its range: 0 to 50 gives 0.5 per arrow key
        // and 5 per page key.
        const double step = step_ > 0 ? step_ : range / 100;
        switch (args.Key) {
        case Qt::Key_Left:
        case Qt::Key_Down: Choose(value_ - step); break;
        case Qt::Key_Right:
        case Qt::Key_Up: Choose(value_ + step); break;
        case Qt::Key_PageDown: Choose(value_ - 10 * step); break;
        case Qt::Key_PageUp: Choose(value_ + 10 * step); break;
        case Qt::Key_Home: Choose(minimum_); break;
        case Qt::Key_End: Choose(maximum_); break;
        default: return;
        }
        args.Handled = true;
    });
}

void SliderBase::SetKeyboardHandling(bool on)
{
    keyboard_ = on;
    SetFocusable(on);
}

void SliderBase::SetRange(double minimum, double maximum)
{
    if (minimum > maximum)
        throw std::invalid_argument("a slider's minimum exceeds its maximum");
    minimum_ = minimum;
    maximum_ = maximum;
    // A value pushed in by the new range raises no ValueChanged and is not snapped.
    value_ = std::clamp(value_, minimum_, maximum_);
    InvalidateArrange();
}

void SliderBase::SetStep(double step)
{
    step_ = step;
}

void SliderBase::SetValue(double value)
{
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    InvalidateArrange();
}

double SliderBase::Snap(double value) const
{
    value = std::clamp(value, minimum_, maximum_);
    if (step_ <= 0)
        return value;
    // nearbyint rounds halves to even in the default rounding mode.
    const double steps = std::nearbyint((value - minimum_) / step_);
    // Steps count from the minimum, not from 0: in 5 to 100 with step 10, 32 is 2.7 steps, rounds
    // to 3 and gives 35. The clamp matters when the range is no whole number of steps: in 0 to 11
    // with step 4, 11 rounds up to 12 and is held at 11.
    return std::clamp(minimum_ + steps * step_, minimum_, maximum_);
}

void SliderBase::SetThumbSize(double diameter)
{
    thumbSize_ = diameter;
    thumb_->Size(diameter, diameter).CornerRadius(diameter / 2);
    InvalidateMeasure();
}

void SliderBase::SetTrackHeight(double height)
{
    trackHeight_ = height;
    track_->Height(height).CornerRadius(height / 2);
    fill_->Height(height).CornerRadius(height / 2);
    InvalidateMeasure();
}

void SliderBase::SetTrackBrush(Brush brush)
{
    track_->SetBackground(std::move(brush));
}

void SliderBase::SetFillBrush(Brush brush)
{
    fill_->SetBackground(std::move(brush));
}

double SliderBase::Usable() const
{
    // How far the thumb can travel; at least 1, so that MoveTo never divides by zero.
    return std::max(1.0, ActualWidth() - thumbSize_);
}

void SliderBase::MoveTo(double x)
{
    // Half the thumb is taken off so that its centre lands under the pointer: at width 218 with a
    // thumb of 18, x = 59 gives 50 / 200 = 0.25.
    const double t = std::clamp((x - thumbSize_ / 2) / Usable(), 0.0, 1.0);
    Choose(minimum_ + t * (maximum_ - minimum_));
}

void SliderBase::Choose(double value)
{
    value = Snap(value);
    // Compared after snapping, so a drag within one step raises nothing.
    if (value == value_)
        return;
    value_ = value;
    InvalidateArrange();
    // Laid out now rather than later, so that handlers find the thumb already in its new place.
    if (ElementTree* tree = Tree())
        tree->UpdateLayout();
    ValueChanged.Raise(value);
}

QSizeF SliderBase::MeasureOverride(QSizeF available)
{
    for (Element* child : Children())
        child->Measure(available);
    return QSizeF(thumbSize_, std::max(thumbSize_, trackHeight_));
}

QSizeF SliderBase::ArrangeOverride(QSizeF size)
{
    const double range = maximum_ - minimum_;
    // An empty range puts the thumb at the left end.
    const double t = range > 0 ? (value_ - minimum_) / range : 0;
    const double x = t * std::max(1.0, size.width() - thumbSize_);
    const double middle = size.height() / 2;
    track_->Arrange(QRectF(0, middle - trackHeight_ / 2, size.width(), trackHeight_));
    // The fill ends under the thumb's centre.
    fill_->Arrange(QRectF(0, middle - trackHeight_ / 2, std::max(0.0, x + thumbSize_ / 2), trackHeight_));
    thumb_->Arrange(QRectF(x, middle - thumbSize_ / 2, thumbSize_, thumbSize_));
    return size;
}

} // namespace VorleQuib
