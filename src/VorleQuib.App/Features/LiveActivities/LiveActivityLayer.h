#pragma once

#include "VorleQuib.App/Features/LiveActivities/IHudView.h"
#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/LiveActivities/HudIndicator.h"
#include "VorleQuib.Core/LiveActivities/LiveActivity.h"
#include "VorleQuib.Platform/Window/PixelRect.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QPointer>

#include <optional>
#include <set>

namespace VorleQuib {

class LiveActivityCenter;

/// What the closed shape of one overlay window shows around itself: the primary activity's wings, card or full
/// view, the runner-up in the bubble beside it, or the volume and brightness indicator in their place. It
/// reports the room it takes to the window and answers the window's questions about clicks, hover and the
/// keyboard. The window owns it; the hub creates it and lets it go. UI thread only.
class LiveActivityLayer final : public IClosedLayer {
    Q_OBJECT
public:
    LiveActivityLayer(LiveActivityCenter& center, IVorleHost& host);
    ~LiveActivityLayer() override;

    // IClosedLayer
    ClosedFootprint Footprint() const override { return footprint_; }
    void SetIsland(bool island) override;
    void Arrange(double width, double height) override;
    void Refresh() override;
    bool WantsKeyboard() const override;
    bool OwnsHover() const override;
    bool ClaimHover() override;
    bool PointerOverControl() const override;
    void SetHovered(bool hovered) override;
    bool ClaimsClick() const override;
    Element* BubbleView() const override { return bubble_.Get(); }
    void SetFullscreen(bool fullscreen) override;

    IVorleHost& Host() const { return host_; }
    bool IsIsland() const { return island_; }
    bool IsFullscreen() const { return fullscreen_; }
    bool IsHovered() const { return hovered_; }
    /// None while an indicator shows.
    std::optional<LiveActivity> Primary() const;
    std::optional<LiveActivity> BubbleActivity() const { return bubbleActivity_; }
    const LiveActivityViews* Views() const { return views_.get(); }
    const LiveActivityCompactView* CompactView() const { return compact_.get(); }
    IHudView* HudView() const { return hudView_; }
    HudIndicatorState& Hud() { return hud_; }
    /// The closed shape's size and the row the wings sit in.
    ClosedPill Row() const;

    /// Shows the indicator for a second after the last call.
    void ShowHud(const HudIndicator& indicator);
    /// Stops showing the indicator at once.
    void ClearHud();
    /// The pointer lies on this window's display; false when the pointer cannot be read.
    bool ContainsPointer() const;
    static bool PointerWithin(std::optional<PixelPoint> pointer, const PixelRect& bounds);
    /// Reacts to nothing any more.
    void Detach();

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;

private:
    struct BubbleGeometry {
        double Width = 0, Height = 0, Gap = 0, Top = 0;
    };

    void RefreshOnce();
    void LayoutActivity();
    void LayoutHud(const HudIndicator& indicator);
    BubbleGeometry ShowBubble(std::optional<LiveActivity> activity);
    void Resize();
    void Place(Element* element, double x, double y, double width, double height);
    void TrackControls();
    void ClearChildren();
    void DropViews();
    void OnTapped(TapArgs& args);
    ILiveActivityPresenter* PrimaryPresenter() const;
    /// The presenter's answer; false without one, or when it fails, which is logged.
    template <class Answer>
    bool Ask(ILiveActivityPresenter* presenter, const char* what, Answer answer) const;
    ILiveActivityPresenter* InteractivePresenter() const;
    bool HudShown() const { return hud_.Current().has_value(); }

    LiveActivityCenter& center_;
    IVorleHost& host_;
    HudIndicatorState hud_;
    Timer hudTimer_;
    std::set<Element*> hoveredControls_;
    std::unique_ptr<LiveActivityViews> views_;
    IHudView* hudView_ = nullptr;
    HudIndicatorStyle hudStyle_ = HudIndicatorStyle::Classic;
    Pinned<Grid> bubble_;
    std::uintptr_t hwnd_;
    std::unique_ptr<LiveActivityCompactView> compact_;
    bool attached_ = true;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    bool island_ = false;
    bool fullscreen_ = false;
    bool hovered_ = false;
    double width_ = 0;
    double height_ = 0;
    std::optional<LiveActivity> primary_;
    std::optional<LiveActivity> bubbleActivity_;
    ClosedFootprint footprint_;
};

} // namespace VorleQuib
