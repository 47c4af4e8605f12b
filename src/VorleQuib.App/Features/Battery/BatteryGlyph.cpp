#include "VorleQuib.App/Features/Battery/BatteryGlyph.h"

#include "VorleQuib.Ui/Layout/Border.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VorleQuib {
namespace {

QColor WithOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

} // namespace

BatteryGlyph::BatteryGlyph()
{
    SetOrientation(Orientation::Horizontal);
    SetSpacing(1);
    VAlign(VerticalAlignment::Center).HitTestVisible(false);
    body_ = &Add<Border>().Size(22, 11).BorderThickness(1).Padding(1).CornerRadius(3);
    level_ = &body_->Set<Border>().HAlign(HorizontalAlignment::Left).Height(7).CornerRadius(1.8);
    cap_ = &Add<Border>().Size(2, 4).CornerRadius(1).VAlign(VerticalAlignment::Center);
    Set(0, Qt::white);
}

void BatteryGlyph::Set(double fraction, QColor color)
{
    const double level = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    level_->SetWidth(std::max(2.0, level * 18));
    level_->SetBackground(WithOpacity(color, 1));
    body_->SetBorderBrush(WithOpacity(color, 0.45));
    cap_->SetBackground(WithOpacity(color, 0.45));
}

ChargeRing::ChargeRing(double size, double stroke, double trackOpacity)
    : size_(size), stroke_(stroke), trackOpacity_(trackOpacity)
{
    Size(size, size).HitTestVisible(false);
    track_ = &Add<Ellipse>();
    full_ = &Add<Ellipse>().Collapsed();
    arc_ = &Add<Path>().RoundCaps();
    SetTint(Qt::white);
    SetFraction(0);
}

void ChargeRing::SetTint(QColor tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    track_->Stroke(WithOpacity(tint, trackOpacity_), stroke_);
    full_->Stroke(WithOpacity(tint, 1), stroke_);
    arc_->Stroke(WithOpacity(tint, 1), stroke_);
}

void ChargeRing::SetFraction(double fraction)
{
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (f == fraction_)
        return;
    fraction_ = f;
    full_->SetCollapsed(f < 0.9999);
    if (f <= 0 || f >= 0.9999) {
        arc_->SetData({});
        return;
    }
    const double c = size_ / 2, r = (size_ - stroke_) / 2;
    QPainterPath arc;
    arc.moveTo(c, c - r);
    // Qt counts angles counter-clockwise from three o'clock: from twelve, clockwise.
    arc.arcTo(QRectF(c - r, c - r, 2 * r, 2 * r), 90, -360 * f);
    arc_->SetData(arc);
}

} // namespace VorleQuib
