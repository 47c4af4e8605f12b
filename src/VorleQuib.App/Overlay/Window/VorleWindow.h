#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/Manager/IOverlayWindow.h"
#include "VorleQuib.App/Overlay/Window/Bud.h"
#include "VorleQuib.App/Overlay/Window/HitArea.h"
#include "VorleQuib.App/Overlay/Window/PollRules.h"
#include "VorleQuib.Core/Motion/AnimatedValue.h"
#include "VorleQuib.Core/Overlay/IslandPlan.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Overlay/VorleTarget.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Core/Event.h"
#include "VorleQuib.Ui/Core/Input.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace VorleQuib {

class ElementWindow;
class Grid;
class IClosedLayer;
class IVorleMaterial;
class MenuFlyout;
class NativeWindow;
class SettingsStore;
class ShapeLayer;
class TouchLayer;
class DockView;
class QuibRevealPresenter;
class WorkspaceHost;
class WorkspaceSource;

/// The overlay window of one display: a translucent, topmost window of the display's full width at its top
/// edge, which shows the shape (closed handle or pill, open panel), the workspace views, the closed layer of
/// live activities and the dock, and takes clicks only where it shows something. It owns the display's
/// open/close state machine, follows the pointer with a 16 ms poll while hovered or open, takes the keyboard
/// while its panel is open and hands it back when it closes. Features see it as IVorleHost. UI thread only.
class VorleWindow final : public QObject, public IVorleHost, public IOverlayWindow {
public:
    /// The window is at least this high, in DIP; taller when the shape and its dock need more.
    static constexpr double MinimumHeight = 496;
    /// How often the pointer is polled while hovered or open.
    static constexpr int PollMilliseconds = 16;

    /// Builds everything, shows the window without activating it and tells the features.
    VorleWindow(const Desktop::Monitor& display, SettingsStore& settings, std::function<void()> openSettings,
                std::function<void()> quit);
    ~VorleWindow() override;

    /// The height the window needs for a shape with its dock and shadow reaching `bottom` DIP down.
    static double HeightFor(double bottom);

    /// Tells the features, lets the closed layer and the material go and destroys the window. Called once.
    void Shutdown() override;

    // IVorleHost.
    VorleController& Controller() override { return *controller_; }
    std::uintptr_t Hwnd() const override;
    VorleDisplay Display() const override;
    void SetBackdrop(Element* backdrop, Element* overlay) override;
    std::unique_ptr<OpenHold> HoldOpen() override;
    bool DragInProgress() const override { return dragInProgress_; }
    void SetDragInProgress(bool value) override;
    void SetKeepOpen(bool value) override { keepOpen_ = value; }
    void ApplyLock() override;
    void FocusKeyboard() override;
    void ReleaseKeyboard() override;
    std::optional<QRegion> InputRegion() const override;
    void ShowMenu(MenuFlyout& menu, Element& target, QPointF point) override;
    void ShowFlyout(Flyout& flyout, Element& target, std::optional<QPointF> point) override;
    void UpdateDock() override;
    void KeepsEscape(Element& element) override;
    void SetEscapeSwallowed() override { escape_.Consume(); }
    QWidget* Surface() override;

    // IOverlayWindow.
    IVorleHost& Host() override { return *this; }
    const Desktop::Monitor& Monitor() const override { return display_; }
    bool ActivateOnOpen() const override { return activateOnOpen_; }
    void SetActivateOnOpen(bool value) override { activateOnOpen_ = value; }
    void ShowNoActivate() override;
    /// Also stops the pointer poll.
    void Hide() override;
    /// Opens the panel as an appearance preview, unless the user has it open; it takes no foreground.
    void BeginPreview() override;
    bool IsPreviewing() const override { return preview_; }
    void EndPreview() override { preview_ = false; }
    IClosedLayer* ClosedLayer() override { return closedLayer_; }
    void ArrangeClosedLayer() override;
    void InvalidateWorkspaces(const QString& key) override;

    VorleQuib::WorkspaceContext WorkspaceContext();
    /// A pop-up of the window other than a tool tip is open.
    bool PopupOpen() const;
    void ArrangeClosedLayer(IClosedLayer& layer);
    void ApplyClosedFootprint(IClosedLayer& layer);
    void StartPointerTracking();
    void StopPointerPoll() { pollTimer_.stop(); }

    /// Who holds the panel open (tests and the journeys read it).
    std::size_t HoldCount() const { return holds_.size(); }
    bool IsMenuOpen() const { return menuOpen_; }
    bool IsRendering() const { return static_cast<bool>(frames_); }
    bool IsPolling() const { return pollTimer_.isActive(); }
    const RegionCache& Region() const { return region_; }
    /// The height in DIP that the window was last given. An X11 window manager applies a new size a moment
    /// later, so the native window's own height can lag behind it.
    double WindowHeight() const { return windowHeight_; }
    /// What the window is cut to where no compositor shows translucent pixels, in window pixels.
    const QRegion& CutOut() const { return cutOut_; }
    ElementWindow& NativeHost() const { return *window_; }

private:
    class Hold;
    friend class Hold;

    double Now() const;
    double WindowWidth() const;
    double ScaleFactor() const;
    HitArea Area() const;
    void ResizeIsland();
    void OnModeChanged(VorleMode mode);
    void CoverDisplay();
    void SetRegion(const PixelRect& shape, const PixelRect& dock, const PixelRect& bubble);
    void ApplyCutOut(const QRegion& cutOut);
    /// Where the window's region lets it through, in DIP: there the pointer is taken and the shape is drawn.
    void SetPaintedAreas(std::vector<QRectF> areas);
    bool CursorOverShape();
    /// Fits the window to a shape whose shadow or dock reaches `bottom` DIP down.
    void FitHeight(double bottom, bool settled);

    // Pointer, keyboard and menu.
    void PollPointer();
    bool EscapeClosesVorle();
    bool TextFieldHasFocus() const;
    void OnPointerPressed(PointerArgs& args);
    void OnPointerReleased(PointerArgs& args);
    void OnRightTapped(TapArgs& args);
    void OnPreviewKeyDown(KeyArgs& args);
    void OnActivationChanged(bool active);
    void TakeForeground();
    void GiveBackForeground();
    void UpdateActivation();
    void BuildMenu(std::function<void()> openSettings, std::function<void()> quit);
    void AddFeatureMenuItems();
    void ShowPopup(Event<>& closed, const std::function<bool()>& show);
    void ForgetPopup(const void* key);
    void OnPopupClosed();

    // Rendering.
    void SetUpComposition();
    void OnTargetChanged(const VorleTarget& target);
    void PlayIsland(const VorleTarget& target, const IslandPlan& plan);
    void RunLater(double now);
    void StartRendering();
    void StopRendering();
    void OnRendering();
    void RenderFrame(bool force);
    void RenderDock(double width, double height, double top);

    // Closed layer, bubble and material.
    Size2 ClosedCore() const;
    void CreateClosedLayer();
    void ReleaseFailedClosedLayer(IClosedLayer& layer);
    void OnClosedFootprintChanged();
    void RenderClosedLayer();
    void UpdateBud();
    void CreateMaterial();
    void RenderMaterial(double left, double width, double height);

    Desktop::Monitor display_;
    SettingsStore& settings_;
    QElapsedTimer clock_;
    std::unique_ptr<ElementWindow> window_;
    std::unique_ptr<NativeWindow> native_;
    std::shared_ptr<WorkspaceSource> source_;
    std::unique_ptr<VorleController> controller_;
    double windowHeight_ = MinimumHeight;

    Grid* root_ = nullptr;
    TouchLayer* touchLayer_ = nullptr;
    ShapeLayer* backLayer_ = nullptr;
    Grid* contentGrid_ = nullptr;
    WorkspaceHost* workspaceHost_ = nullptr;
    std::unique_ptr<QuibRevealPresenter> reveal_;
    DockView* dock_ = nullptr;
    QPointer<Element> backdrop_;
    QPointer<Element> backdropOverlay_;
    std::vector<QPointer<Element>> escapeKeepers_;
    /// The pop-ups shown through ShowMenu and ShowFlyout that are open, by their closed event.
    std::map<const void*, EventConnection> popups_;
    EventConnection footprintChanged_;

    QTimer pollTimer_;
    std::set<Hold*> holds_;
    std::unique_ptr<OpenHold> dragHold_;
    bool menuOpen_ = false;
    bool active_ = false;
    bool keepOpen_ = false;
    bool dragInProgress_ = false;
    bool dragChanged_ = false;
    bool activateOnOpen_ = true;
    bool preview_ = false;
    bool shutDown_ = false;

    // Regions and hit areas.
    RegionCache region_;
    QRegion cutOut_;
    MorphArea morph_;

    // Pointer and keyboard.
    std::unique_ptr<MenuFlyout> menu_;
    int fixedItemCount_ = 3;
    Desktop::WindowHandle previousForeground_ = 0;
    EscapeWatch escape_;
    bool escapeTapped_ = false;
    bool pressPending_ = false;
    PressWatch press_;

    // Rendering.
    AnimatedValue widthValue_;
    AnimatedValue heightValue_;
    AnimatedValue topValue_;
    AnimatedValue contentValue_{0, 0.001};
    AnimatedValue shadowValue_{0, 0.002};
    AnimatedValue poseValue_{0, 0.001};
    std::vector<std::pair<std::function<void()>, double>> scheduled_;
    IslandContentLook contentLook_;
    double contentLift_ = 0;
    bool composed_ = false;
    FrameSource::Subscription frames_;
    struct MotionStatistics {
        double Start = 0, LastFrame = 0, WorstGap = 0, WorstGapStart = 0, OwnBeforeWorst = 0, PreviousOwn = 0,
               TotalOwn = 0;
        int Frames = 0, SlowFrames = 0;
    } statistics_;

    // Closed layer, bubble and material.
    IClosedLayer* closedLayer_ = nullptr;
    QPointer<Element> bubbleView_;
    std::unique_ptr<IVorleMaterial> material_;
    bool materialFailed_ = false;
    Bud bud_;
};

} // namespace VorleQuib
