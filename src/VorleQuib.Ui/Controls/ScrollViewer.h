#pragma once

#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Controls/OverlayScrollBar.h"
#include "VorleQuib.Ui/Layout/SingleChild.h"

#include "VorleQuib.Core/Motion/AnimatedValue.h"

#include <QElapsedTimer>

#include <optional>

namespace VorleQuib {

/// Shows one content element through a viewport that the wheel and a thin overlay scroll bar move over it. The
/// content is measured without a limit along each direction that scrolls (only vertically unless told
/// otherwise) and cut off at the viewport's edges. The bar shows while the pointer is over the viewer and the
/// content does not fit. A wheel turn that cannot move the view any further goes on to the viewer's parents.
class ScrollViewerBase : public Element, public SingleChild<ScrollViewerBase> {
public:
    /// Device-independent pixels that one notch of the wheel scrolls unless told otherwise.
    static constexpr double WheelStep = 48;

    ScrollViewerBase();

    /// Puts new content in place of the old, which is deleted on a later turn unless pinned.
    void SetContent(Element* content);
    void SetChild(Element* content) { SetContent(content); }
    Element* Content() const { return content_.data(); }

    void SetVerticalScrolling(bool enabled);
    void SetHorizontalScrolling(bool enabled);
    bool ScrollsVertically() const { return vertical_; }
    bool ScrollsHorizontally() const { return horizontal_; }
    /// Device-independent pixels that one notch of the wheel scrolls.
    void SetWheelStep(double step) { wheelStep_ = step; }
    /// The wheel moves the view in a short glide rather than at once; a notch during the glide adds to where
    /// it is going. Any other change of the view ends the glide. With animations off (MotionPreference) a notch
    /// moves the view at once.
    void SetGlidesOnWheel(bool glides) { glides_ = glides; }
    /// Where the view is going: the end of the glide, or the offsets themselves.
    QPointF GlideTarget() const { return glideTarget_.value_or(offset_); }

    /// Drawn below the content; transparent unless told otherwise, so that the wheel reaches the viewer
    /// anywhere over it.
    void SetBackground(Brush brush);

    double VerticalOffset() const { return offset_.y(); }
    double HorizontalOffset() const { return offset_.x(); }
    double ViewportHeight() const { return ActualHeight(); }
    double ViewportWidth() const { return ActualWidth(); }
    double ExtentHeight() const { return extent_.height(); }
    double ExtentWidth() const { return extent_.width(); }
    /// How far the view can move: the extent less the viewport, never below 0.
    double ScrollableHeight() const { return std::max(0.0, extent_.height() - ViewportHeight()); }
    double ScrollableWidth() const { return std::max(0.0, extent_.width() - ViewportWidth()); }

    /// Moves the view to the vertical offset, held within 0 and ScrollableHeight after a pending layout.
    void ChangeView(double verticalOffset) { ChangeView(std::nullopt, verticalOffset); }
    /// Moves the view at once, ending any glide; an absent offset stays as it is.
    void ChangeView(std::optional<double> horizontalOffset, std::optional<double> verticalOffset);

    OverlayScrollBar& VerticalBar() const { return *verticalBar_; }
    OverlayScrollBar& HorizontalBar() const { return *horizontalBar_; }

    /// Raised after the offsets changed: by the wheel, the bar, ChangeView, or content that shrank.
    Event<> ViewChanged;

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsBackground() const override { return !background_.IsNone(); }
    void OnChildrenChanged() override;

private:
    /// Holds the offsets within the scrollable range.
    void Clamp();
    void PlaceContent();
    void UpdateBars();
    void Wheel(WheelArgs& args);
    /// Moves the view without touching a glide.
    void MoveView(std::optional<double> horizontalOffset, std::optional<double> verticalOffset);
    void GlideTo(QPointF target);
    void StepGlide();
    void EndGlide();

    QPointer<Element> content_;
    OverlayScrollBar* verticalBar_;
    OverlayScrollBar* horizontalBar_;
    bool vertical_ = true;
    bool horizontal_ = false;
    double wheelStep_ = WheelStep;
    bool glides_ = false;
    std::optional<QPointF> glideTarget_;
    AnimatedValue glideX_{0, 0.25};
    AnimatedValue glideY_{0, 0.25};
    QElapsedTimer glideClock_;
    FrameSource::Subscription glide_;
    Brush background_ = Brush::Transparent();
    QPointF offset_;
    QSizeF extent_;
    bool arranged_ = false;
};

class ScrollViewer : public ElementOf<ScrollViewer, ScrollViewerBase> {
public:
    ScrollViewer& VerticalScrolling(bool enabled)
    {
        SetVerticalScrolling(enabled);
        return *this;
    }
    ScrollViewer& HorizontalScrolling(bool enabled)
    {
        SetHorizontalScrolling(enabled);
        return *this;
    }
    ScrollViewer& Background(Brush brush)
    {
        SetBackground(std::move(brush));
        return *this;
    }
    ScrollViewer& OnViewChanged(std::function<void()> handler)
    {
        ViewChanged.Add(std::move(handler));
        return *this;
    }
};

} // namespace VorleQuib
