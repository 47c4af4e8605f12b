#pragma once

#include "VorleQuib.Ui/Core/Event.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <functional>

namespace VorleQuib {

/// A thin timeline the user presses or drags to choose a place in what plays: a strip that takes the pointer
/// across its whole height, a rail centred in it, and a fill from the left. A drag shows where it is through
/// DragChanged and seeks only on release, where the pointer then is (clamped to the ends); a lost capture or a
/// cancellation ends it without seeking. The owner styles the rail and sets the fill from its own position.
class SeekTrack : public ElementOf<SeekTrack, GridPanel> {
public:
    SeekTrack();

    /// Asked at each press; a track that cannot seek takes the press and does nothing. None seeks always.
    std::function<bool()> CanSeek;
    /// After a press, a move, a release or an end of the drag, so the owner can draw it.
    Event<> DragChanged;
    /// On release, with the fraction 0..1 where the pointer was let go.
    Event<double> Seeked;

    /// The share of the rail that the fill covers, clamped to 0..1.
    void SetShare(double share);
    double Share() const { return share_; }
    /// The fill never narrows below this, also at the start.
    void SetMinimumFill(double width);

    /// The pointer holds the track.
    bool IsDragging() const { return dragging_; }
    /// Where the held pointer is, 0..1; 0 when not dragging.
    double DragFraction() const { return dragFraction_; }
    /// Ends a drag without seeking, as when what plays changes under it.
    void CancelDrag();

    Grid& Rail() const { return *rail_; }
    Border& Base() const { return *base_; }
    Border& Fill() const { return *fill_; }

private:
    double FractionAt(const PointerArgs& args) const;
    void OnPressed(PointerArgs& args);
    void OnMoved(PointerArgs& args);
    void OnReleased(PointerArgs& args);

    Grid* rail_ = nullptr;
    Border* base_ = nullptr;
    Border* fill_ = nullptr;
    double share_ = 0;
    bool dragging_ = false;
    double dragFraction_ = 0;
};

} // namespace VorleQuib
