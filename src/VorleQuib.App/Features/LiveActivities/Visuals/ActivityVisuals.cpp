/*
 * Makes the texts, icons, brushes and progress ring that activity views are put together from.
 * Brush goes through WithAlpha, and the ring takes its track and arc colours from Brush, so one
 * rounding rule covers them all. The ring remembers its last fraction and tint and touches its
 * shapes only when one of them changes.
 */
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Platform/Window/Desktop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VorleQuib::ActivityVisuals {

// NaN becomes 0 first, since std::clamp would let it through and it has no integer value. An
// opacity of 0.25 gives 63.75, so alpha 64.
QColor WithAlpha(const QColor& colour, double opacity)
{
    QColor result = colour;
    result.setAlpha(RoundEvenToInt(std::clamp(std::isnan(opacity) ? 0.0 : opacity, 0.0, 1.0) * 255));
    return result;
}

// Scales the alpha instead of replacing it: alpha 128 at opacity 0.5 gives 64.
VorleQuib::Brush Brush(const QColor& colour, double opacity)
{
    return WithAlpha(colour, colour.alpha() * opacity / 255);
}

TextBlock* Text(const QString& text, double size, QFont::Weight weight, VorleQuib::Brush brush, bool tabular)
{
    auto* block = new TextBlock(text);
    block->Family(Visuals::TextFont).Size(size).Weight(weight).Foreground(std::move(brush)).Trimmed();
    block->SetTabularDigits(tabular);
    block->SetVerticalAlignment(VerticalAlignment::Center);
    block->SetHitTestVisible(false);
    return block;
}

FontIcon* Icon(char32_t glyph, double size, VorleQuib::Brush brush)
{
    auto* icon = new FontIcon(glyph, size);
    icon->Family(IconFont).Foreground(std::move(brush));
    icon->SetHorizontalAlignment(HorizontalAlignment::Center);
    icon->SetVerticalAlignment(VerticalAlignment::Center);
    icon->SetHitTestVisible(false);
    return icon;
}

// Must use the same font family as Text for the widths to agree. Unlimited room lets the block ask
// for its full width.
double TextWidth(const QString& text, double size, QFont::Weight weight)
{
    if (text.isEmpty())
        return 0;
    TextBlock block(text);
    block.Family(Visuals::TextFont).Size(size).Weight(weight);
    block.Measure(QSizeF(Infinite, Infinite));
    return std::ceil(block.DesiredSize().width());
}

bool AnimationsEnabled()
{
    return Desktop::AnimationsEnabled();
}

ProgressRing::ProgressRing(double size, double strokeWidth, const QColor& tint, double trackOpacity)
    : size_(size), stroke_(strokeWidth), trackOpacity_(trackOpacity), tint_(tint)
{
    SetWidth(size);
    SetHeight(size);
    SetHitTestVisible(false);
    track_ = &Add<Ellipse>();
    track_->Stroke(Brush(tint, trackOpacity), strokeWidth);
    arc_ = &Add<Path>();
    arc_->Stroke(Brush(tint, 1), strokeWidth).RoundCaps();
    SetFraction(0);
}

void ProgressRing::SetFraction(double fraction)
{
    const double value = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // Compared after clamping, so going from 1.2 to 1.5 rebuilds nothing.
    if (value == fraction_)
        return;
    fraction_ = value;
    arc_->SetData(Arc(value));
}

void ProgressRing::SetTint(const QColor& tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    track_->SetStroke(Brush(tint, trackOpacity_));
    arc_->SetStroke(Brush(tint, 1));
}

QPainterPath ProgressRing::Arc(double fraction) const
{
    QPainterPath path;
    if (!(fraction > 0))
        return path;
    // Half the stroke lies outside the radius: size 20 with stroke 2 gives radius 9 about 10, so
    // the outer edge just meets the box.
    const double r = (size_ - stroke_) / 2;
    const double c = size_ / 2;
    if (fraction >= 0.9999) {
        path.addEllipse(QPointF(c, c), r, r);
        return path;
    }
    // Qt measures angles counter-clockwise from three o'clock; a negative sweep runs clockwise on screen.
    path.moveTo(c, c - r);
    // A fraction of 0.25 sweeps from 90 to 0 degrees and ends at three o'clock. Without the move
    // above, a line from the path's origin would lead into the arc.
    path.arcTo(QRectF(c - r, c - r, 2 * r, 2 * r), 90, -360 * fraction);
    return path;
}

} // namespace VorleQuib::ActivityVisuals
