/*
 * Sets up the base slider with the look and pointer-only behaviour of the settings and adds a row
 * of dots marking the steps. The dots are worked out at each layout, because their places depend
 * on the width. ArrangeOverride passes them to the Ticks child, which stores and paints them, and
 * the tick queries read them back from there.
 */
#include "VorleQuib.App/Settings/Kit/MacSlider.h"

#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Numbers.h"

#include <QPainter>

namespace VorleQuib {
namespace {

constexpr double ThumbSize = 18;
constexpr double Dot = 2;
/// Below the track's lower edge.
constexpr double DotDrop = 5;

} // namespace

/// The dots under the steps, drawn in one element that never takes the pointer.
class MacSlider::Ticks : public ElementOf<Ticks> {
public:
    Ticks() { SetHitTestVisible(false); }

    // Layout may run often with the same result, so an equal list causes no repaint. An empty list
    // removes the dots.
    void Place(std::vector<QPointF> centres)
    {
        if (centres == centres_)
            return;
        centres_ = std::move(centres);
        Repaint();
    }
    const std::vector<QPointF>& Centres() const { return centres_; }

protected:
    void Render(QPainter& painter, const QRectF&) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*SettingsTheme::White(0.3).Color());
        for (const QPointF& centre : centres_)
            painter.drawEllipse(centre, Dot / 2, Dot / 2);
    }

private:
    std::vector<QPointF> centres_;
};

MacSlider::MacSlider(double minimum, double maximum, double step, double value, bool tickMarks)
{
    SetRange(minimum, maximum);
    SetStep(step);
    SetValue(value);
    // The pointer alone moves it: no keys, no wheel, and a press leaves the keyboard where it was.
    SetKeyboardHandling(false);
    SetThumbSize(ThumbSize);
    SetTrackHeight(4);
    SetTrackBrush(SettingsTheme::White(0.12));
    SetFillBrush(SettingsTheme::Accent);
    Thumb().SetBackground(Qt::white);
    Thumb().Outline(QColor(0, 0, 0, 40), 0.5);
    ticks_ = new Ticks;
    ticks_->SetCollapsed(!tickMarks);
    // Over the fill, under the thumb.
    InsertChild(*ticks_, 2);
}

// The tick element covers the whole slider from its origin, so the centres it stores are also the
// slider's own coordinates.
QSizeF MacSlider::ArrangeOverride(QSizeF size)
{
    const QSizeF used = SliderBase::ArrangeOverride(size);
    ticks_->Arrange(QRectF(QPointF(), size));
    std::vector<QPointF> centres;
    const double range = Maximum() - Minimum();
    if (!ticks_->IsCollapsed() && Step() > 0) {
        // Rounding absorbs floating-point error: 0.3 / 0.1 comes out just under 3 and still counts
        // as 3 steps.
        const long long steps = Saturate<long long>(std::nearbyint(range / Step()));
        if (steps >= 2 && steps <= 59) {
            // The thumb's centre cannot reach the outer 9 units on either side, so the dots span
            // the width less one thumb. At width 218 with 10 steps, usable is 200 and the centres
            // run 9, 29, 49 up to 209, eleven dots in all. The floor of 1 keeps the span positive
            // on a very narrow slider.
            const double usable = std::max(1.0, size.width() - ThumbSize);
            for (long long i = 0; i <= steps; ++i)
                centres.emplace_back(double(i) * usable / double(steps) + ThumbSize / 2,
                                     size.height() * 0.5 + DotDrop + Dot / 2);
        }
    }
    ticks_->Place(std::move(centres));
    return used;
}

// Zero before the first layout, with tick marks off, and for step counts outside the drawn range.
int MacSlider::TickCount() const
{
    return int(ticks_->Centres().size());
}

std::vector<QPointF> MacSlider::TickCentres() const
{
    return ticks_->Centres();
}

QString MacSlider::AccessibleValue() const
{
    return QString::number(Value());
}

} // namespace VorleQuib
