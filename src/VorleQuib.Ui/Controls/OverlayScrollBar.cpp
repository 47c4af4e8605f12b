/*
 * Turns content metrics into a scroll thumb and pointer drags back into content offsets. The owner
 * pushes viewport, extent and offset in through SetMetrics, and the thumb's length and place are
 * worked out from them whenever they are needed. A drag does not touch offset_: it raises
 * Scrolled, and the thumb moves once the listener answers with new metrics.
 */
#include "VorleQuib.Ui/Controls/OverlayScrollBar.h"

#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <QPainter>

namespace VorleQuib {
namespace {

constexpr double MinimumThumb = 24;
constexpr double ThinThumb = 4;
constexpr double WideThumb = 7;
/// Between the thumb and the edge of the content.
constexpr double EdgeGap = 2;

} // namespace

OverlayScrollBar::OverlayScrollBar(Orientation orientation) : orientation_(orientation)
{
    SetOpacity(0);
    PointerPressed.Add([this](PointerArgs& args) {
        if (args.Button != Qt::LeftButton)
            return;
        args.Handled = true;
        const double along = Along(args.PositionIn(*this));
        const double start = ThumbStart();
        const bool onThumb = along >= start && along <= start + ThumbLength();
        // A press on the thumb keeps its distance from the thumb's start, so the thumb does not
        // jump; a press beside it takes the middle, so DragTo centres the thumb under the pointer.
        grab_ = onThumb ? along - start : ThumbLength() / 2;
        // Without the capture the press still scrolls once through DragTo, but later moves are
        // ignored.
        dragging_ = CapturePointer();
        DragTo(along);
        update();
    });
    PointerMoved.Add([this](PointerArgs& args) {
        if (!dragging_)
            return;
        args.Handled = true;
        DragTo(Along(args.PositionIn(*this)));
    });
    PointerReleased.Add([this](PointerArgs& args) {
        if (!dragging_)
            return;
        args.Handled = true;
        ReleasePointerCapture();
        EndDrag();
    });
    PointerCaptureLost.Add([this](PointerArgs&) { EndDrag(); });
    // A press on the bar is not a tap on whatever holds the scroll viewer.
    Tapped.Add([](TapArgs& args) { args.Handled = true; });
    DoubleTapped.Add([](TapArgs& args) { args.Handled = true; });
    PointerEntered.Add([this](PointerArgs&) { update(); });
    PointerExited.Add([this](PointerArgs&) { update(); });
}

void OverlayScrollBar::SetMetrics(double viewport, double extent, double offset)
{
    if (viewport_ == viewport && extent_ == extent && offset_ == offset)
        return;
    viewport_ = viewport;
    extent_ = extent;
    offset_ = offset;
    update();
}

void OverlayScrollBar::SetShown(bool shown)
{
    if (std::exchange(shown_, shown) == shown)
        return;
    SetOpacity(shown ? 1 : 0);
    SetHitTestVisible(shown);
}

double OverlayScrollBar::Along(QPointF point) const
{
    return orientation_ == Orientation::Vertical ? point.y() : point.x();
}

double OverlayScrollBar::TrackLength() const
{
    return orientation_ == Orientation::Vertical ? ActualHeight() : ActualWidth();
}

double OverlayScrollBar::ThumbLength() const
{
    const double track = TrackLength();
    // Content that fits gets a thumb as long as the track; this also keeps a zero extent out of
    // the division.
    if (extent_ <= 0 || viewport_ >= extent_)
        return track;
    // With a track of 100, a viewport of 100 and an extent of 1000 the share is 10, raised to 24.
    // The outer min keeps the thumb inside a track shorter than 24.
    return std::min(track, std::max(MinimumThumb, track * viewport_ / extent_));
}

double OverlayScrollBar::ThumbStart() const
{
    const double scrollable = extent_ - viewport_;
    if (scrollable <= 0)
        return 0;
    // In that example an offset of 450 out of 900 gives (100 - 24) * 0.5 = 38.
    return (TrackLength() - ThumbLength()) * std::clamp(offset_ / scrollable, 0.0, 1.0);
}

QRectF OverlayScrollBar::ThumbRect() const
{
    const double breadth = dragging_ || IsPointerOver() ? WideThumb : ThinThumb;
    if (orientation_ == Orientation::Vertical)
        return {ActualWidth() - EdgeGap - breadth, ThumbStart(), breadth, ThumbLength()};
    return {ThumbStart(), ActualHeight() - EdgeGap - breadth, ThumbLength(), breadth};
}

void OverlayScrollBar::DragTo(double along)
{
    const double room = TrackLength() - ThumbLength();
    const double scrollable = extent_ - viewport_;
    if (room <= 0 || scrollable <= 0)
        return;
    // The inverse of ThumbStart: a pointer at 50 with a grab of 12 gives 38 / 76 * 900 = 450.
    Scrolled.Raise(std::clamp((along - grab_) / room, 0.0, 1.0) * scrollable);
}

void OverlayScrollBar::EndDrag()
{
    // Release and capture loss may both arrive for one drag; clearing the flag first raises
    // DragEnded once, with IsDragging already false for its handlers.
    if (!std::exchange(dragging_, false))
        return;
    update();
    DragEnded.Raise();
}

void OverlayScrollBar::Render(QPainter& painter, const QRectF&)
{
    if (!shown_ || extent_ <= viewport_)
        return;
    const QRectF thumb = ThumbRect();
    const double alpha = dragging_ ? 0.6 : IsPointerOver() ? 0.5 : 0.35;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(254, 254, 254, int(alpha * 255)));
    painter.drawPath(Outlines::RoundedRect(thumb, CornerRadius(std::min(thumb.width(), thumb.height()) / 2)));
}

} // namespace VorleQuib
