#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"

namespace VorleQuib {

/// The thin bar that a scroll viewer lays over the edge of its content: a rounded thumb as long as the shown
/// share of the content, which widens under the pointer and can be dragged; a press on the track beside the
/// thumb moves the thumb there. It takes no input while hidden.
class OverlayScrollBar : public Element {
public:
    /// The breadth of the strip that takes the pointer.
    static constexpr double Breadth = 12;

    explicit OverlayScrollBar(Orientation orientation);

    /// The shown length of the content, its whole length, and the offset of the shown part.
    void SetMetrics(double viewport, double extent, double offset);
    void SetShown(bool shown);
    bool IsShown() const { return shown_; }
    bool IsDragging() const { return dragging_; }
    /// The thumb in the bar's own coordinates.
    QRectF ThumbRect() const;

    /// Raised while the user drags, with the offset that the thumb's place stands for.
    Event<double> Scrolled;
    /// Raised when a drag ends.
    Event<> DragEnded;

protected:
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsSelf(QPointF point) const override { return shown_ && Bounds().contains(point); }

private:
    double Along(QPointF point) const;
    double TrackLength() const;
    double ThumbLength() const;
    double ThumbStart() const;
    void DragTo(double along);
    void EndDrag();

    Orientation orientation_;
    double viewport_ = 0;
    double extent_ = 0;
    double offset_ = 0;
    bool shown_ = false;
    bool dragging_ = false;
    // Where in the thumb it was grabbed.
    double grab_ = 0;
};

} // namespace VorleQuib
