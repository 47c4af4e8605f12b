/*
 * Paints progress as a stroked arc, computed afresh on each Render from either Fraction or the
 * shared SpinClock. No animation state is kept here, so indeterminate rings painted at the same
 * clock time have the same angles.
 */
#include "VorleQuib.Ui/Controls/ProgressRing.h"

#include "VorleQuib.Ui/Controls/SpinClock.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace VorleQuib {
namespace {

constexpr double NaturalSize = 32;
/// Seconds for one turn of the indeterminate arc, and for one grow-and-shrink of its length.
constexpr double TurnSeconds = 1.4;
// Turn and breath differ in length, so the combined motion repeats only after 14 seconds: ten
// turns and seven breaths.
constexpr double BreathSeconds = 2.0;

} // namespace

ProgressRingBase::ProgressRingBase()
{
    SetIndeterminate(true);
}

void ProgressRingBase::SetActive(bool active)
{
    if (std::exchange(active_, active) == active)
        return;
    UpdateSpinning();
    update();
}

void ProgressRingBase::SetStrokeThickness(double thickness)
{
    // NaN never equals itself, so the second test is needed to notice that the automatic thickness
    // is set already.
    if (thickness_ == thickness || (std::isnan(thickness) && std::isnan(thickness_)))
        return;
    thickness_ = thickness;
    update();
}

double ProgressRingBase::StrokeThickness() const
{
    if (!std::isnan(thickness_))
        return thickness_;
    return std::max(1.0, std::min(ActualWidth(), ActualHeight()) * 0.1);
}

QSizeF ProgressRingBase::MeasureOverride(QSizeF available)
{
    return {std::min(NaturalSize, available.width()), std::min(NaturalSize, available.height())};
}

void ProgressRingBase::Render(QPainter& painter, const QRectF& box)
{
    if (!active_)
        return;
    const double side = std::min(box.width(), box.height());
    const double thickness = std::min(StrokeThickness(), side / 2);
    if (side <= 0 || thickness <= 0)
        return;
    // The pen straddles its path, so the square is drawn in by half the stroke: a side of 32 with
    // a stroke of 3.2 leaves a square of 28.8, starting 1.6 in.
    const double inset = thickness / 2;
    const QRectF square(box.center().x() - side / 2 + inset, box.center().y() - side / 2 + inset,
                        side - thickness, side - thickness);

    if (!Track().IsInvisible()) {
        painter.setPen(QPen(Track().ToQBrush(box), thickness));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square);
    }

    // Qt's angles run counter-clockwise from three o'clock in sixteenths of a degree.
    double start = 90, sweep = 0;
    if (IsIndeterminate()) {
        const double now = SpinClock::Now();
        // Runs smoothly from 0 at the start of a breath to 1 halfway and back, which takes the
        // sweep from 30 to 270 degrees.
        const double breath = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * now / BreathSeconds);
        sweep = 30 + 240 * breath;
        start = 90 - std::fmod(now / TurnSeconds, 1.0) * 360 - breath * 120;
    } else {
        sweep = Fraction() * 360;
    }
    if (sweep <= 0)
        return;
    QPen pen(Foreground().ToQBrush(box), thickness);
    pen.setCapStyle(sweep >= 360 ? Qt::FlatCap : Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A negative span runs clockwise: a fraction of 0.25 draws from 1440 over -1440 sixteenths,
    // from the top to three o'clock. A full turn is drawn as an ellipse, which has no ends to
    // join.
    if (sweep >= 360)
        painter.drawEllipse(square);
    else
        painter.drawArc(square, int(std::lround(start * 16)), -int(std::lround(sweep * 16)));
}

} // namespace VorleQuib
