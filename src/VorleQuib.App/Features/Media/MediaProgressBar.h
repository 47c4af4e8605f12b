#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QTimer>

namespace VorleQuib {

class MediaService;
class SeekTrack;

/// The followed track's timeline: the elapsed time, a rounded track with its fill and the remaining time. It
/// follows the service's last timeline on the media clock once a second and on every change, and seeks where
/// the user presses or drags. `compact` is the smaller bar of the panel's media widget.
class MediaProgressBar : public Grid {
public:
    MediaProgressBar(MediaService& service, bool compact);

    bool CanSeek() const;
    void Render();

    /// For tests: the state a press, drag or hold leaves.
    bool IsDragging() const;
    double DragFraction() const;
    Element& HitArea() const;
    TextBlock& ElapsedLabel() const { return *elapsed_; }
    TextBlock& RemainingLabel() const { return *remaining_; }
    double FillShare() const { return fillShare_; }

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    TextBlock* Label(TextAlignment alignment, int column);
    void OnMediaChanged();
    void OnDragChanged();
    void OnSeeked(double fraction);
    void OnHoldElapsed();
    void ResetInteraction();

    MediaService& service_;
    const bool compact_;
    bool hovered_ = false;
    // After a release the bar holds the released place a moment, until the timeline carries the seek.
    bool holding_ = false;
    double heldFraction_ = 0;
    double fillShare_ = 0;
    QString trackKey_;
    TextBlock* elapsed_ = nullptr;
    TextBlock* remaining_ = nullptr;
    SeekTrack* track_ = nullptr;
    std::unique_ptr<QTimer> ticker_;
    std::unique_ptr<QTimer> holdTimer_;
    std::vector<QMetaObject::Connection> subscriptions_;
};

} // namespace VorleQuib
