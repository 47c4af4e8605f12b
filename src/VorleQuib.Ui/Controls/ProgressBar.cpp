#include "VorleQuib.Ui/Controls/ProgressBar.h"

#include "VorleQuib.Ui/Controls/SpinClock.h"
#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <QPainter>

#include <cmath>

namespace VorleQuib {
namespace {

constexpr double NaturalHeight = 4;
/// Seconds for the indeterminate segment to cross the bar, and its length as a share of the bar.
constexpr double CrossSeconds = 1.6;
constexpr double SegmentShare = 0.4;

} // namespace

ProgressBarBase::ProgressBarBase()
{
    SetTrack(QColor(254, 254, 254, 20));
}

QSizeF ProgressBarBase::MeasureOverride(QSizeF available)
{
    return {0, std::min(NaturalHeight, available.height())};
}

void ProgressBarBase::Render(QPainter& painter, const QRectF& box)
{
    if (box.isEmpty())
        return;
    const QPainterPath track = Outlines::RoundedRect(box, CornerRadius(box.height() / 2));
    painter.setPen(Qt::NoPen);
    if (!Track().IsInvisible()) {
        painter.setBrush(Track().ToQBrush(box));
        painter.drawPath(track);
    }

    QRectF fill = box;
    if (IsIndeterminate()) {
        // The segment enters from beyond the left end and leaves beyond the right one.
        const double phase = std::fmod(SpinClock::Now() / CrossSeconds, 1.0);
        const double length = box.width() * SegmentShare;
        fill.setLeft(box.left() - length + phase * (box.width() + length));
        fill.setWidth(length);
    } else {
        fill.setWidth(box.width() * Fraction());
    }
    if (fill.width() <= 0)
        return;
    painter.save();
    painter.setClipPath(track, Qt::IntersectClip);
    painter.setBrush(Foreground().ToQBrush(box));
    painter.drawPath(Outlines::RoundedRect(fill, CornerRadius(box.height() / 2)));
    painter.restore();
}

} // namespace VorleQuib
