/*
 * Draws the trim strip and turns pointer drags on it into a new selection or playhead. A press
 * picks the target, moves go through Drag, which updates the stored values, raises the matching
 * event and redraws, and a release or a lost capture ends the drag. The owner pushes its own
 * values in through Update, which raises no event, so it can be called from a handler of those
 * events without a loop. Times are in the units of the duration, and Draw converts them to
 * positions from the current width.
 */
#include "VorleQuib.App/Features/Tray/QuibVideoTrimTimelineView.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

using namespace QuibVideoTrimTimeline;

constexpr double StripHeight = 60;
const QColor Yellow{255, 214, 10};
const QColor Red{255, 59, 48};
/// How far a pressed handle must move before it drags.
constexpr double DragThreshold = 3;

} // namespace

QuibVideoTrimTimelineView::QuibVideoTrimTimelineView()
{
    SetHeight(StripHeight);
    SetBackground(QColor(0, 0, 0, 107));
    SetCornerRadius(9);

    frames_ = &Add<Grid>();
    frames_->SetCornerRadius(6);
    frames_->SetMargin(Thickness(2));

    marks_ = &Add<Canvas>();
    leftMask_ = &marks_->Add<Rectangle>();
    rightMask_ = &marks_->Add<Rectangle>();
    for (Rectangle* mask : {leftMask_, rightMask_}) {
        mask->SetHeight(StripHeight);
        mask->SetFill(QColor(0, 0, 0, 87));
    }
    playheadLine_ = &marks_->Add<Rectangle>();
    playheadLine_->SetWidth(1);
    // With the top offset of 4 set in Draw, 4 + 52 + 4 fills the 60 of the strip, so the line
    // stays between the borders of the selection frame.
    playheadLine_->SetHeight(52);
    playheadLine_->SetFill(Red);
    frameBorder_ = &marks_->Add<Border>();
    frameBorder_->SetHeight(StripHeight);
    frameBorder_->SetBorderBrush(Yellow);
    frameBorder_->SetBorderThickness(Thickness(4));
    frameBorder_->SetCornerRadius(9);
    startHandle_ = Handle(true);
    endHandle_ = Handle(false);

    // Fills the strip with placeholders until real frames are set.
    SetFrames({});

    SizeChanged.Add([this] { Draw(); });
    PointerPressed.Add([this](PointerArgs& args) { OnPressed(args); });
    PointerMoved.Add([this](PointerArgs& args) { OnMoved(args); });
    PointerReleased.Add([this](PointerArgs&) { OnReleased(); });
    // Capture can be lost without a release. Ending the drag here keeps later moves from dragging
    // on, and the redraw lets the playhead line return. EndDrag only resets fields, so running it
    // twice does no harm.
    PointerCaptureLost.Add([this](PointerArgs&) {
        EndDrag();
        Draw();
    });
}

Border* QuibVideoTrimTimelineView::Handle(bool start)
{
    Border& handle = marks_->Add<Border>();
    handle.SetWidth(HandleWidth);
    handle.SetHeight(StripHeight);
    handle.SetBackground(Yellow);
    // Only the outer corners are rounded, so that the inner edge meets the selection squarely.
    handle.SetCornerRadius(start ? VorleQuib::CornerRadius(9, 0, 0, 9) : VorleQuib::CornerRadius(0, 9, 9, 0));
    auto& grip = handle.Set<StackPanel>(Orientation::Horizontal);
    grip.SetSpacing(2.7);
    grip.SetHorizontalAlignment(HorizontalAlignment::Center);
    grip.SetVerticalAlignment(VerticalAlignment::Center);
    grip.SetMargin(Thickness(start ? -2 : 2, 0, 0, 0));
    for (int i = 0; i < 2; ++i) {
        auto& bar = grip.Add<Border>();
        bar.SetWidth(1.3);
        bar.SetHeight(18);
        bar.SetCornerRadius(1);
        bar.SetBackground(QColor(0, 0, 0, 184));
    }
    return &handle;
}

void QuibVideoTrimTimelineView::Update(double duration, const QuibVideoTrimSelection& selection,
                                       double playhead)
{
    duration_ = duration;
    selection_ = selection.Clamped(duration);
    // The playhead is held inside the selection: with 2 to 8 selected, 9.5 becomes 8. The inner
    // max keeps the upper bound from falling below the lower one, for which std::clamp is
    // undefined.
    playhead_ = std::clamp(playhead, selection_.Start, std::max(selection_.Start, selection_.End));
    Draw();
}

void QuibVideoTrimTimelineView::SetFrames(const std::vector<QImage>& images)
{
    frames_->Clear();
    // Placeholders use the fixed count, while real frames get one equal column each, however many
    // were delivered.
    const int count = images.empty() ? FrameCount : int(images.size());
    frames_->SetColumnSpacing(images.empty() ? 2 : 0);
    frames_->SetColumns(std::vector<GridLength>(std::size_t(count), Star));
    for (int i = 0; i < count; ++i) {
        if (images.empty()) {
            auto& placeholder = frames_->Add<Border>();
            placeholder.SetCornerRadius(3);
            // The shade steps through 0.18, 0.22, 0.26, 0.30 and 0.34, then starts again.
            placeholder.SetBackground(Visuals::White(0.18 + 0.04 * (i % 5)));
            placeholder.SetGridCell(0, i);
        } else {
            auto& image = frames_->Add<Image>();
            image.SetSource(images[std::size_t(i)]);
            image.SetStretch(Stretch::UniformToFill);
            image.SetHorizontalAlignment(HorizontalAlignment::Center);
            image.SetVerticalAlignment(VerticalAlignment::Center);
            image.SetGridCell(0, i);
        }
    }
}

void QuibVideoTrimTimelineView::Draw()
{
    const double w = ActualWidth();
    // Before the first layout there is no width to scale by; SizeChanged draws again once there is
    // one.
    if (w <= 0)
        return;
    const Frame frame = SelectionFrame(selection_, duration_, w);
    const double endX = XPosition(selection_.End, duration_, w);
    leftMask_->SetWidth(std::max(0.0, frame.X));
    leftMask_->SetCanvasPosition({0, 0});
    // Covers what lies after the end: at a width of 300 with the end at 240, the mask is 60 wide
    // and starts at 240. The max keeps rounding or an end beyond the strip from giving a negative
    // width.
    rightMask_->SetWidth(std::max(0.0, w - endX));
    rightMask_->SetCanvasPosition({endX, 0});
    frameBorder_->SetWidth(frame.Width);
    frameBorder_->SetCanvasPosition({frame.X, 0});
    startHandle_->SetCanvasPosition({frame.X, 0});
    // The end handle lies inside the frame, with its right edge on the frame's right edge.
    endHandle_->SetCanvasPosition({frame.X + frame.Width - HandleWidth, 0});

    // While a handle is held the playhead sits on that edge, so the line is hidden until the drag
    // ends.
    const bool handleHeld = dragTarget_ && *dragTarget_ != Target::Strip;
    playheadLine_->SetCollapsed(handleHeld || !ShowsPlayhead(playhead_, selection_, duration_, w));
    // Half of the line's width of 1 is taken off to centre it: a position of 120 covers 119.5 to
    // 120.5.
    playheadLine_->SetCanvasPosition({PlayheadX(playhead_, selection_, duration_, w) - 0.5, 4});
}

void QuibVideoTrimTimelineView::OnPressed(PointerArgs& args)
{
    const double x = args.PositionIn(*this).x();
    dragTarget_ = HitTarget(x, selection_, duration_, ActualWidth());
    // A press that hits nothing is left unhandled and starts no capture.
    if (!dragTarget_)
        return;
    args.Handled = true;
    CapturePointer();
    pressPoint_ = args.PositionIn(*this);
    dragStarted_ = false;
    dragOffset_ = 0;
    const double w = ActualWidth();
    switch (*dragTarget_) {
    case Target::StartHandle:
        // Remembers how far from the edge the handle was gripped, so the edge does not jump to the
        // pointer. With the edge at 100 and a press at 104 the offset is 4, and a later move to
        // 124 asks for 120.
        dragOffset_ = x - XPosition(selection_.Start, duration_, w);
        PreviewEdge(selection_.Start);
        break;
    case Target::EndHandle:
        dragOffset_ = x - XPosition(selection_.End, duration_, w);
        PreviewEdge(selection_.End);
        break;
    case Target::Strip:
        // The strip has no threshold: the playhead goes to the pressed point at once and follows
        // every move.
        dragStarted_ = true;
        Drag(x);
        break;
    }
}

// Raises SelectionChanged with the selection unchanged, so that a mere press on a handle already
// reports the time of its edge to the listeners.
void QuibVideoTrimTimelineView::PreviewEdge(double time)
{
    playhead_ = time;
    SelectionChanged.Raise(selection_, time);
    Draw();
}

void QuibVideoTrimTimelineView::OnMoved(PointerArgs& args)
{
    if (!dragTarget_)
        return;
    const QPointF point = args.PositionIn(*this);
    // Measured in a straight line from the press: a move of 2 across and 2 down is about 2.83 and
    // still counts as a press, while 3 across starts the drag. Once started, the drag goes on even
    // if the pointer comes back to the pressed point.
    if (!dragStarted_ && std::hypot(point.x() - pressPoint_.x(), point.y() - pressPoint_.y()) < DragThreshold)
        return;
    dragStarted_ = true;
    Drag(point.x());
}

// Needs a drag target, which both callers have checked. The new values are stored before the event
// is raised, so a handler that calls Update is not overwritten afterwards.
void QuibVideoTrimTimelineView::Drag(double x)
{
    const double w = ActualWidth();
    switch (*dragTarget_) {
    case Target::StartHandle:
        selection_ = DragStart(selection_, x - dragOffset_, duration_, w);
        playhead_ = selection_.Start;
        SelectionChanged.Raise(selection_, selection_.Start);
        break;
    case Target::EndHandle:
        selection_ = DragEnd(selection_, x - dragOffset_, duration_, w);
        playhead_ = selection_.End;
        SelectionChanged.Raise(selection_, selection_.End);
        break;
    case Target::Strip:
        // A point outside the selection lands on its nearer edge, so the strip can move the
        // playhead but never the selection.
        playhead_ =
            std::clamp(Time(x, duration_, w), selection_.Start, std::max(selection_.Start, selection_.End));
        PlayheadChanged.Raise(playhead_);
        break;
    }
    Draw();
}

void QuibVideoTrimTimelineView::OnReleased()
{
    ReleasePointerCapture();
    EndDrag();
    // Drawn after the target is cleared, or the playhead line would stay hidden as if a handle
    // were still held.
    Draw();
}

void QuibVideoTrimTimelineView::EndDrag()
{
    dragTarget_.reset();
    dragStarted_ = false;
    dragOffset_ = 0;
}

} // namespace VorleQuib
