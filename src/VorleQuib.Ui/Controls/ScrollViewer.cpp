/*
 * Scrolls one content element by arranging it at the negative of offset_ inside a clipped
 * viewport. Layout sets extent_ and brings offset_ back into range; ChangeView, the bars and the
 * wheel then move the offset through MoveView, which places the content again and raises
 * ViewChanged. A wheel notch normally starts or redirects a glide, whose frames call MoveView
 * directly, because ChangeView ends a glide. After a move or a layout the bars are given the new
 * metrics, which their thumbs depend on.
 */
#include "VorleQuib.Ui/Controls/ScrollViewer.h"

#include "VorleQuib.Ui/Animation/MotionPreference.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Background.h"

namespace VorleQuib {

ScrollViewerBase::ScrollViewerBase()
    : verticalBar_(new OverlayScrollBar(Orientation::Vertical)),
      horizontalBar_(new OverlayScrollBar(Orientation::Horizontal))
{
    SetAccessibleRole(AccessibleRole::ScrollArea);
    SetClip(Clip::Bounds());
    InsertChild(*verticalBar_);
    InsertChild(*horizontalBar_);
    for (OverlayScrollBar* bar : {verticalBar_, horizontalBar_}) {
        // A drag can end with the pointer already outside the viewer, so the bars' visibility is
        // decided again here.
        bar->DragEnded.Add([this] { UpdateBars(); });
    }
    verticalBar_->Scrolled.Add([this](double offset) { ChangeView(std::nullopt, offset); });
    horizontalBar_->Scrolled.Add([this](double offset) { ChangeView(offset, std::nullopt); });
    PointerEntered.Add([this](PointerArgs&) { UpdateBars(); });
    PointerExited.Add([this](PointerArgs&) { UpdateBars(); });
    PointerWheel.Add([this](WheelArgs& args) { Wheel(args); });
}

void ScrollViewerBase::SetContent(Element* content)
{
    if (content == content_)
        return;
    if (Element* old = content_.data()) {
        // Emptied before the child is taken out, so that content_ does not point at an element
        // that is leaving.
        content_ = nullptr;
        TakeChild(*old);
    }
    content_ = content;
    // Index 0 keeps the content ahead of the two bars among the children.
    if (content)
        InsertChild(*content, 0);
}

void ScrollViewerBase::OnChildrenChanged()
{
    // Content can also leave by a way other than SetContent; it is forgotten here so that layout
    // does not go on arranging an element that is no longer a child.
    const auto children = Children();
    if (content_ && std::find(children.begin(), children.end(), content_.data()) == children.end())
        content_ = nullptr;
}

void ScrollViewerBase::SetVerticalScrolling(bool enabled)
{
    if (std::exchange(vertical_, enabled) != enabled)
        InvalidateMeasure();
}

void ScrollViewerBase::SetHorizontalScrolling(bool enabled)
{
    if (std::exchange(horizontal_, enabled) != enabled)
        InvalidateMeasure();
}

void ScrollViewerBase::SetBackground(Brush brush)
{
    if (background_ == brush)
        return;
    background_ = std::move(brush);
    update();
}

QSizeF ScrollViewerBase::MeasureOverride(QSizeF available)
{
    for (OverlayScrollBar* bar : {verticalBar_, horizontalBar_})
        bar->Measure(available);
    if (!content_)
        return {};
    // An unbounded side lets the content ask for its full length; a side that does not scroll
    // holds it to the room there is.
    content_->Measure(
        QSizeF(horizontal_ ? Infinite : available.width(), vertical_ ? Infinite : available.height()));
    const QSizeF wanted = content_->DesiredSize();
    // Content 1000 high in a room of 300 makes the viewer ask for 300; the rest is scrolled to.
    return {std::min(wanted.width(), available.width()), std::min(wanted.height(), available.height())};
}

QSizeF ScrollViewerBase::ArrangeOverride(QSizeF size)
{
    const QSizeF wanted = content_ ? content_->DesiredSize() : QSizeF();
    // The extent is at least the viewport, so short content is stretched to fill it. Without
    // content the default QSizeF is -1 by -1, and the max turns that into the viewport too.
    extent_ = QSizeF(horizontal_ ? std::max(wanted.width(), size.width()) : size.width(),
                     vertical_ ? std::max(wanted.height(), size.height()) : size.height());
    arranged_ = true;
    const QPointF old = offset_;
    // The limits come from the size being arranged. If the content shrinks from 1000 to 600 in a
    // viewport of 300, an offset of 700 falls back to 300.
    offset_.setX(std::clamp(offset_.x(), 0.0, std::max(0.0, extent_.width() - size.width())));
    offset_.setY(std::clamp(offset_.y(), 0.0, std::max(0.0, extent_.height() - size.height())));
    if (content_)
        content_->Arrange(QRectF(-offset_, extent_));

    // Where both directions overflow, each bar stops short by the other's breadth, so that they do
    // not overlap in the corner.
    const double bottomBar = horizontal_ && extent_.width() > size.width() ? OverlayScrollBar::Breadth : 0;
    const double rightBar = vertical_ && extent_.height() > size.height() ? OverlayScrollBar::Breadth : 0;
    verticalBar_->Arrange(QRectF(size.width() - OverlayScrollBar::Breadth, 0, OverlayScrollBar::Breadth,
                                 std::max(0.0, size.height() - bottomBar)));
    horizontalBar_->Arrange(QRectF(0, size.height() - OverlayScrollBar::Breadth,
                                   std::max(0.0, size.width() - rightBar), OverlayScrollBar::Breadth));
    verticalBar_->SetMetrics(size.height(), extent_.height(), offset_.y());
    horizontalBar_->SetMetrics(size.width(), extent_.width(), offset_.x());
    UpdateBars();

    if (offset_ != old) {
        // Content that shrank moved the view. Handlers hear of it after the layout pass, which they may
        // change.
        QMetaObject::invokeMethod(
            this, [this] { ViewChanged.Raise(); }, Qt::QueuedConnection);
    }
    return size;
}

void ScrollViewerBase::Clamp()
{
    if (arranged_) {
        offset_.setX(std::clamp(offset_.x(), 0.0, ScrollableWidth()));
        offset_.setY(std::clamp(offset_.y(), 0.0, ScrollableHeight()));
    } else {
        // Before the first arrange the extent is unknown, so only negative offsets are cut. An
        // offset asked for early is kept, and ArrangeOverride limits it.
        offset_ = QPointF(std::max(0.0, offset_.x()), std::max(0.0, offset_.y()));
    }
}

void ScrollViewerBase::ChangeView(std::optional<double> horizontalOffset, std::optional<double> verticalOffset)
{
    // A glide left running would move the view away again on its next frame.
    EndGlide();
    MoveView(horizontalOffset, verticalOffset);
}

void ScrollViewerBase::MoveView(std::optional<double> horizontalOffset, std::optional<double> verticalOffset)
{
    // Content added just before must be measured to know how far the view can go.
    if (ElementTree* tree = Tree())
        tree->UpdateLayout();
    // Read after the layout pass, which may itself have moved the offset and queued its own
    // ViewChanged; only the move made here is compared.
    const QPointF old = offset_;
    if (horizontalOffset && !std::isnan(*horizontalOffset))
        offset_.setX(*horizontalOffset);
    if (verticalOffset && !std::isnan(*verticalOffset))
        offset_.setY(*verticalOffset);
    Clamp();
    if (offset_ == old)
        return;
    // The content is placed before the event, so handlers find it where the offset says.
    PlaceContent();
    ViewChanged.Raise();
}

namespace {

const Motion GlideMotion = EaseInOutMotion{0.2};

} // namespace

void ScrollViewerBase::GlideTo(QPointF target)
{
    // Only a new glide starts from the current offset with a fresh clock. A notch during a glide
    // just changes the target, and the motion carries on from where it is.
    if (!glide_) {
        glideX_.Snap(offset_.x());
        glideY_.Snap(offset_.y());
        glideClock_.start();
        glide_ = FrameSource::Subscribe([this] { StepGlide(); });
    }
    glideTarget_ = target;
    glideX_.AnimateTo(target.x(), GlideMotion);
    glideY_.AnimateTo(target.y(), GlideMotion);
}

void ScrollViewerBase::StepGlide()
{
    // A long frame moves the glide by no more than a short one would, so that it is seen to move.
    const double dt = std::min(glideClock_.restart() / 1000.0, 0.05);
    // Both axes are stepped before either result is tested; joining the calls in the condition
    // could skip the second axis for that frame.
    const bool movingX = glideX_.Step(dt);
    const bool movingY = glideY_.Step(dt);
    if (!movingX && !movingY) {
        // Read before EndGlide clears it. The last move then lands exactly on the target, not on a
        // rounded animation value.
        const QPointF target = GlideTarget();
        EndGlide();
        MoveView(target.x(), target.y());
        return;
    }
    MoveView(glideX_.Value(), glideY_.Value());
}

void ScrollViewerBase::EndGlide()
{
    glide_.Reset();
    glideTarget_.reset();
}

void ScrollViewerBase::PlaceContent()
{
    // Until the first arrange there is no extent to place the content in; ArrangeOverride will use
    // the stored offset.
    if (!arranged_)
        return;
    if (content_)
        content_->Arrange(QRectF(-offset_, extent_));
    verticalBar_->SetMetrics(ViewportHeight(), extent_.height(), offset_.y());
    horizontalBar_->SetMetrics(ViewportWidth(), extent_.width(), offset_.x());
}

void ScrollViewerBase::UpdateBars()
{
    // A drag keeps the bars shown while the pointer is outside the viewer.
    const bool engaged = IsPointerOver() || verticalBar_->IsDragging() || horizontalBar_->IsDragging();
    verticalBar_->SetShown(engaged && vertical_ && ScrollableHeight() > 0);
    horizontalBar_->SetShown(engaged && horizontal_ && ScrollableWidth() > 0);
}

void ScrollViewerBase::Wheel(WheelArgs& args)
{
    if (args.Handled)
        return;
    // Pixel deltas are used as they are. Otherwise 120 units of angle count as one wheelStep_, so
    // a finer wheel that reports 60 moves half a step.
    QPointF delta = !args.PixelDelta.isNull() ? args.PixelDelta : QPointF(args.AngleDelta) / 120.0 * wheelStep_;
    // A vertical wheel moves a viewer that scrolls only sideways, and Shift turns it sideways.
    if (delta.x() == 0 && horizontal_ && (!vertical_ || args.Modifiers.testFlag(Qt::ShiftModifier)))
        delta = QPointF(delta.y(), 0);
    // Dropped only after the turn sideways above, which still needs the vertical part.
    if (!vertical_)
        delta.setY(0);
    if (!horizontal_)
        delta.setX(0);
    // With animations off a notch moves the view at once, from where a glide under way was going.
    if (!glides_ || MotionPreference::Reduced()) {
        const QPointF old = offset_;
        const QPointF from = GlideTarget();
        ChangeView(from.x() - delta.x(), from.y() - delta.y());
        // A notch that moves nothing, as at the end of the content, stays unhandled.
        if (offset_ != old)
            args.Handled = true;
        return;
    }
    if (ElementTree* tree = Tree())
        tree->UpdateLayout();
    // Counting from the glide's target makes quick notches add up: with a step of 100, a second
    // notch while the view is still at 30 aims for 200, not 130.
    const QPointF from = GlideTarget();
    QPointF to = from - delta;
    to = QPointF(std::clamp(to.x(), 0.0, ScrollableWidth()), std::clamp(to.y(), 0.0, ScrollableHeight()));
    // At the limit the clamped target does not change, so no glide starts and the notch stays
    // unhandled.
    if (to == from)
        return;
    args.Handled = true;
    GlideTo(to);
}

void ScrollViewerBase::Render(QPainter& painter, const QRectF& box)
{
    PaintBackground(painter, box, background_);
}

} // namespace VorleQuib
