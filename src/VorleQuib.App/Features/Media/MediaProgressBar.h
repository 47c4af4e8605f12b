#pragma once

#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QTimer>

namespace VorleQuib {

class Border;
class MediaService;

/// The followed track's timeline: the elapsed time, a rounded track with its fill and the remaining time. It
/// follows the service's last timeline on the media clock once a second and on every change, and seeks where
/// the user presses or drags. `compact` is the smaller bar of the panel's media widget.
class MediaProgressBar : public Grid {
public:
    MediaProgressBar(MediaService& service, bool compact);

    bool CanSeek() const;
    void Render();

    /// For tests: the state a press, drag or hold leaves.
    bool IsDragging() const { return dragging_; }
    double DragFraction() const { return dragFraction_; }
    Element& HitArea() const { return *hitArea_; }
    TextBlock& ElapsedLabel() const { return *elapsed_; }
    TextBlock& RemainingLabel() const { return *remaining_; }
    double FillShare() const { return fillShare_; }

protected:
    void OnLoaded() override;
    void OnUnloaded() override;

private:
    TextBlock* Label(TextAlignment alignment, int column);
    double PointerFraction(const PointerArgs& args) const;
    void OnMediaChanged();
    void OnPressed(PointerArgs& args);
    void OnMoved(PointerArgs& args);
    void OnReleased(PointerArgs& args);
    void OnHoldElapsed();
    void ResetInteraction();

    MediaService& service_;
    const bool compact_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    double dragFraction_ = 0;
    double fillShare_ = 0;
    QString trackKey_;
    TextBlock* elapsed_ = nullptr;
    TextBlock* remaining_ = nullptr;
    Grid* hitArea_ = nullptr;
    Grid* rail_ = nullptr;
    Border* railBase_ = nullptr;
    Border* fill_ = nullptr;
    std::unique_ptr<QTimer> ticker_;
    std::unique_ptr<QTimer> holdTimer_;
    std::vector<QMetaObject::Connection> subscriptions_;
};

} // namespace VorleQuib
