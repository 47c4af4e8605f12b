/*
 * Turns pointer events into a drag fraction and, on release, a seek. OnPressed captures the
 * pointer and starts the drag, OnMoved updates it, and OnReleased or CancelDrag ends it. A drag
 * does not move the fill by itself: the owner hears DragChanged, reads the state and calls
 * SetShare.
 */
#include "VorleQuib.App/Kit/SeekTrack.h"

#include "VorleQuib.App/Kit/Visuals.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

SeekTrack::SeekTrack()
{
    // A clear brush, so the whole strip takes the pointer, not only the thin rail.
    SetBackground(Visuals::Clear);
    rail_ = &Add<Grid>().Columns({Stars(0), Stars(1)}).HitTestVisible(false);
    rail_->SetVerticalAlignment(VerticalAlignment::Center);
    base_ = &rail_->Add<Border>();
    base_->SetGridSpan(1, 2);
    fill_ = &rail_->Add<Border>();

    PointerPressed.Add([this](PointerArgs& args) { OnPressed(args); });
    PointerMoved.Add([this](PointerArgs& args) { OnMoved(args); });
    PointerReleased.Add([this](PointerArgs& args) { OnReleased(args); });
    PointerCanceled.Add([this](PointerArgs&) { CancelDrag(); });
    PointerCaptureLost.Add([this](PointerArgs&) { CancelDrag(); });
    // Seeking goes through press, move and release; a tap must not reach what lies behind.
    Tapped.Add([](TapArgs& tap) { tap.Handled = true; });
}

void SeekTrack::SetShare(double share)
{
    share_ = std::isnan(share) ? 0 : std::clamp(share, 0.0, 1.0);
    // The fill sits in the first star column, so a share of 0.25 splits the rail 0.25 to 0.75; the
    // base spans both.
    rail_->SetColumns({Stars(share_), Stars(1 - share_)});
}

void SeekTrack::SetMinimumFill(double width)
{
    fill_->SetMinWidth(width);
}

void SeekTrack::CancelDrag()
{
    if (!dragging_)
        return;
    // Cleared before the capture is released, so that a PointerCaptureLost raised by the release
    // finds no drag and does not cancel again.
    dragging_ = false;
    dragFraction_ = 0;
    if (HasPointerCapture())
        ReleasePointerCapture();
    DragChanged.Raise();
}

double SeekTrack::FractionAt(const PointerArgs& args) const
{
    const double width = ActualWidth();
    const double x = args.PositionIn(*this).x();
    // Without a positive width, as before the first layout, the division would have no meaning.
    if (!(width > 0) || std::isnan(x))
        return 0;
    return std::clamp(x / width, 0.0, 1.0);
}

void SeekTrack::OnPressed(PointerArgs& args)
{
    args.Handled = true;
    if (CanSeek && !CanSeek())
        return;
    CapturePointer();
    dragging_ = true;
    dragFraction_ = FractionAt(args);
    DragChanged.Raise();
}

void SeekTrack::OnMoved(PointerArgs& args)
{
    if (!dragging_)
        return;
    dragFraction_ = FractionAt(args);
    DragChanged.Raise();
}

void SeekTrack::OnReleased(PointerArgs& args)
{
    if (!dragging_)
        return;
    args.Handled = true;
    const double fraction = FractionAt(args);
    // The drag ends first: a capture loss raised by the release must not count as a cancellation,
    // and listeners of Seeked already see IsDragging false.
    dragging_ = false;
    dragFraction_ = 0;
    ReleasePointerCapture();
    Seeked.Raise(fraction);
    DragChanged.Raise();
}

} // namespace VorleQuib
