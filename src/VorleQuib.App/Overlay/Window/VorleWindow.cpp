/*
 * Runs the overlay window of one display. The constructor builds the native window, the controller
 * and the element tree in that order, then connects the controller's signals, the pointer events
 * and the poll timer to the window's handlers. The controller owns mode and target; holds, drags
 * and keep-open feed its lock through ApplyLock, while pop-ups are tracked apart and decide who
 * has the keyboard. Window height, region and painted areas follow the shape, or cover the display
 * while a backdrop is set. Shutdown undoes the set-up and runs once.
 */
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"

#include "VorleQuib.App/Diagnostics/SelfAnimationProbe.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/Dock/DockView.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.App/Overlay/IVorleMaterial.h"
#include "VorleQuib.App/Overlay/Window/ShapeLayer.h"
#include "VorleQuib.App/Overlay/Window/TouchLayer.h"
#include "VorleQuib.App/Overlay/Workspaces/QuibRevealPresenter.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceHost.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceSource.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Window/NativeWindow.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace VorleQuib {
namespace {

QString Hex(std::uintptr_t handle)
{
    return QString::number(quint64(handle), 16).toUpper();
}

/// The screen of the framework that shows the display, the primary one when none is found.
QScreen* ScreenOf(const Desktop::Monitor& display)
{
    QScreen* screen = Desktop::ScreenOf(display.DeviceName, display.Bounds);
    return screen ? screen : QGuiApplication::primaryScreen();
}

/// Tells the window when the system activates or deactivates it.
class ActivationFilter final : public QObject {
public:
    // The parent owns the filter, so it lives as long as the overlay object and needs no removal.
    ActivationFilter(QObject* parent, std::function<void(bool)> changed)
        : QObject(parent), changed_(std::move(changed))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            changed_(true);
        else if (event->type() == QEvent::WindowDeactivate)
            changed_(false);
        // The base class returns false, so the window still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> changed_;
};

} // namespace

/// One open-hold of a window; the panel stays open while any is held.
class VorleWindow::Hold final : public OpenHold {
public:
    explicit Hold(VorleWindow& window) : window_(&window) {}
    ~Hold() override { Release(); }

    void Release() override
    {
        if (!window_)
            return;
        // The pointer is cleared before anything else, so releasing by hand and then destroying
        // the hold takes effect once.
        VorleWindow* window = std::exchange(window_, nullptr);
        // The lock is worked out again only when this hold was still in the set.
        if (window->holds_.erase(this) > 0)
            window->ApplyLock();
    }

    /// The window emptied its holds: a later release does nothing.
    void Forget() { window_ = nullptr; }

private:
    // Becomes null when the window object is destroyed, so a hold may outlive it.
    QPointer<VorleWindow> window_;
};

double VorleWindow::HeightFor(double bottom)
{
    // Rounded up so that no part of a DIP is cut off: 610.2 gives 611. Infinity and NaN fall back
    // to the minimum.
    return std::isfinite(bottom) ? std::max(MinimumHeight, std::ceil(bottom)) : MinimumHeight;
}

VorleWindow::VorleWindow(const Desktop::Monitor& display, SettingsStore& settings,
                         std::function<void()> openSettings, std::function<void()> quit)
    : display_(display), settings_(settings)
{
    clock_.start();

    window_ = std::make_unique<ElementWindow>(
        WindowStyle{.Translucent = true, .Frameless = true, .Topmost = true, .Tool = true, .NoActivate = true});
    window_->setWindowTitle(QStringLiteral("VorleQuib"));
    window_->installEventFilter(
        new ActivationFilter(this, [this](bool active) { OnActivationChanged(active); }));
    // The geometry is set before the native window exists, so it is created at its proper place
    // and size.
    ResizeIsland();
    // Asking for the id makes Qt create the native window; until then windowHandle() returns null.
    window_->winId();
    native_ = NativeWindow::Attach(*window_->windowHandle());
    if (!native_)
        throw std::runtime_error("the overlay has no native window (no display)");
    native_->MakeOverlay();
    native_->ObserveMessages(&WorkAudit::Message);

    const auto general = settings_.Get<GeneralSettings>(QStringLiteral("generalSettings"));
    // The context is worked out at each request, so a source that keeps this function does not
    // keep an old display size. The source must exist before the controller, which is built on it.
    source_ = std::make_shared<WorkspaceSource>(settings_, [this] { return WorkspaceContext(); });
    controller_ = std::make_unique<VorleController>(
        general, [] { return !Desktop::AnimationsEnabled(); }, source_);
    connect(controller_.get(), &VorleController::TargetChanged, this,
            [this](const VorleTarget& target) { OnTargetChanged(target); });
    connect(controller_.get(), &VorleController::ModeChanged, this,
            [this](VorleMode mode) { OnModeChanged(mode); });

    // The signals are connected only after the controller was built, so its first target is read
    // by hand and the three animated values start there.
    const VorleTarget& target = controller_->Target();
    widthValue_ = AnimatedValue(target.Shape.Width, 0.01);
    heightValue_ = AnimatedValue(target.Shape.Height, 0.01);
    topValue_ = AnimatedValue(target.Top, 0.01);

    auto& root = window_->SetContent<Grid>();
    root_ = &root;
    // The whole window takes the pointer within its region: the root's clear brush takes the hits that no
    // element above it takes, and the touch layer gives the region's pixels the trace of colour that the system
    // needs to hand them the pointer.
    root.SetBackground(QColor(Qt::transparent));
    SelfAnimationProbe::Watch(root);
    touchLayer_ = &root.Add<TouchLayer>();
    backLayer_ = &root.Add<ShapeLayer>();
    contentGrid_ = &root.Add<Grid>();
    workspaceHost_ = &contentGrid_->Add<WorkspaceHost>(settings_, [this] { return WorkspaceContext(); });
    reveal_ = std::make_unique<QuibRevealPresenter>(*workspaceHost_,
                                                    source_->ContentSize(controller_->LastWorkspace()));
    dock_ = &root.Add<DockView>([this](VorleMode mode) { controller_->Open(mode, false); });
    dock_->SetHorizontalAlignment(HorizontalAlignment::Left);
    dock_->SetVerticalAlignment(VerticalAlignment::Top);
    // The dock starts transparent and collapsed.
    dock_->SetOpacity(0);
    dock_->SetCollapsed(true);
    // Reads the source, the controller and the dock, so it has to come after all three are made.
    UpdateDock();

    root.PointerMoved.Add([this](PointerArgs&) { StartPointerTracking(); });
    root.PointerEntered.Add([this](PointerArgs&) { StartPointerTracking(); });
    root.PointerPressed.Add([this](PointerArgs& args) { OnPointerPressed(args); });
    root.PointerReleased.Add([this](PointerArgs& args) { OnPointerReleased(args); });
    root.RightTapped.Add([this](TapArgs& args) { OnRightTapped(args); });
    root.PreviewKeyDown.Add([this](KeyArgs& args) { OnPreviewKeyDown(args); });
    // Composition waits for the root to be loaded, which is also when the root's size can be
    // logged.
    root.Loaded.Add([this] {
        Log::Info("island loaded {0}: {1}x{2} DIP, scale {3}", Hex(Hwnd()), root_->ActualWidth(),
                  root_->ActualHeight(), window_->devicePixelRatioF());
        SetUpComposition();
    });

    // Only set up here, not started. A precise timer keeps to the millisecond where Qt's default
    // coarse one may drift by some per cent.
    pollTimer_.setInterval(PollMilliseconds);
    pollTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { PollPointer(); });

    BuildMenu(std::move(openSettings), std::move(quit));
    CreateMaterial();
    Log::Info("overlay {0} on {1}x{2} scale={3}", Hex(Hwnd()), display_.Bounds.Width(),
              display_.Bounds.Height(), display_.Scale);
    ShowNoActivate();
    CreateClosedLayer();
    // Features are told last, when the window is shown and its closed layer has had its turn;
    // Shutdown tells them first, while everything still exists.
    FeatureRegistry::VorleCreated(*this);
}

VorleWindow::~VorleWindow()
{
    // Does nothing when Shutdown was already called.
    Shutdown();
}

std::uintptr_t VorleWindow::Hwnd() const
{
    // Zero after Shutdown has released the native window.
    return native_ ? native_->Handle() : 0;
}

VorleDisplay VorleWindow::Display() const
{
    return {display_.Scale, display_.Bounds};
}

VorleQuib::WorkspaceContext VorleWindow::WorkspaceContext()
{
    // A scale of zero or less counts as 1 to keep the division sound. A display of 2560x1440 at
    // 1.25 gives a context of 2048x1152 DIP.
    const double scale = display_.Scale > 0 ? display_.Scale : 1;
    return {settings_, *this, {display_.Bounds.Width() / scale, display_.Bounds.Height() / scale}};
}

double VorleWindow::Now() const
{
    // Seconds, with fractions, since the constructor started the clock.
    return double(clock_.nsecsElapsed()) / 1e9;
}

double VorleWindow::ScaleFactor() const
{
    return display_.Scale > 0 ? display_.Scale : 1;
}

double VorleWindow::WindowWidth() const
{
    // Before the first layout the root has no width, so the native window's pixels are converted
    // to DIP instead.
    if (root_ && root_->ActualWidth() > 0)
        return root_->ActualWidth();
    return native_ ? native_->Bounds().Width() / ScaleFactor() : 0;
}

HitArea VorleWindow::Area() const
{
    // Built anew for each call, from the width and bubble of this moment. It refers to the
    // controller, so it must not be kept beyond the window's life.
    HitArea area{*controller_, WindowWidth(), ScaleFactor(), std::nullopt};
    if (closedLayer_)
        area.Bubble = closedLayer_->Footprint().Bubble;
    return area;
}

void VorleWindow::ResizeIsland()
{
    // The framework's window is placed in its own units, which are the display's DIP.
    QScreen* screen = ScreenOf(display_);
    const QRect g = screen->geometry();
    // The height stops at the screen's, unless the screen is lower than the minimum. A wanted 900
    // gives 768 on a screen 768 high, and 496 on one 400 high.
    const int height = int(std::min<double>(windowHeight_, std::max(g.height(), int(MinimumHeight))));
    if (backdrop_)
        window_->setGeometry(g);
    else
        window_->setGeometry(g.x(), g.y(), g.width(), height);
}

void VorleWindow::FitHeight(double bottom, bool settled)
{
    // The window is at least 496 DIP high, and grows when the shape with its dock and shadow reaches lower,
    // so that a tall workspace's dock is never cut off. Like the region it grows at once, with room for the
    // spring's overshoot, and shrinks only once the motion has settled, so that a tall shape closing is not
    // cut off on its way up.
    const double height = HeightFor(bottom);
    if (height == windowHeight_ || (height < windowHeight_ && !settled))
        return;
    // Remembered under a backdrop too, where ResizeIsland keeps the full screen; the height takes
    // effect once the backdrop is gone.
    windowHeight_ = height;
    ResizeIsland();
}

void VorleWindow::ShowNoActivate()
{
    window_->show();
    if (native_)
        native_->BringToTopmost();
}

void VorleWindow::Hide()
{
    // A hidden window is not polled.
    pollTimer_.stop();
    window_->hide();
}

// Sets, swaps or, with null, removes the element that fills the display behind the shape, together
// with an optional one in front. Passing the current pair again changes nothing.
void VorleWindow::SetBackdrop(Element* backdrop, Element* overlay)
{
    if (backdrop == backdrop_ && overlay == backdropOverlay_)
        return;
    // The old pair is held by guarded pointers, which turn null if an element is destroyed before
    // removeOld gets to it.
    QPointer<Element> oldBackdrop = backdrop_;
    QPointer<Element> oldOverlay = backdropOverlay_;
    backdrop_ = backdrop;
    // An overlay without a backdrop is dropped.
    backdropOverlay_ = backdrop ? overlay : nullptr;
    const auto removeOld = [&] {
        for (Element* old : {oldBackdrop.data(), oldOverlay.data()}) {
            // An element that serves again in the new pair stays, and one that has since moved to
            // another parent is left alone.
            if (old && old != backdrop_ && old != backdropOverlay_ && old->Parent() == root_)
                root_->Remove(*old);
        }
    };
    if (backdrop_) {
        removeOld();
        // Index 0 puts the backdrop before the root's other children, so the shape and its content
        // stay in front of it.
        root_->Insert(*backdrop_, 0);
        if (backdropOverlay_)
            root_->Insert(*backdropOverlay_);
        ResizeIsland();
        CoverDisplay();
        StartPointerTracking();
        Log::Info("overlay {0}: backdrop over {1}x{2}", Hex(Hwnd()), display_.Bounds.Width(),
                  display_.Bounds.Height());
        return;
    }
    ResizeIsland();
    // Forgetting the covered display makes the next frame's region count as changed, so the window
    // goes back to the shape's own region.
    region_.Forget();
    // The old elements leave the tree only after this frame. If it fails, the error is logged and
    // they are still removed.
    try {
        if (composed_)
            RenderFrame(true);
    } catch (...) {
        Log::Info("overlay {0}: frame after the backdrop failed: {1}", Hex(Hwnd()), CurrentMessage());
    }
    removeOld();
    Log::Info("overlay {0}: backdrop removed", Hex(Hwnd()));
}

void VorleWindow::CoverDisplay()
{
    const PixelRect whole{0, 0, display_.Bounds.Width(), display_.Bounds.Height()};
    // Recorded in the cache as well, so InputRegion also reports the whole display while the
    // backdrop is up.
    region_.Cover(whole);
    if (native_) {
        native_->SetRegion(whole);
        ApplyCutOut(QRegion(0, 0, whole.Width(), whole.Height()));
    }
    // The region is in pixels but the painted areas are in DIP, hence the division.
    SetPaintedAreas({QRectF(0, 0, whole.Width() / ScaleFactor(), whole.Height() / ScaleFactor())});
}

std::unique_ptr<OpenHold> VorleWindow::HoldOpen()
{
    auto hold = std::make_unique<Hold>(*this);
    // The set keeps a bare pointer and the caller owns the hold; the hold takes itself out when it
    // is released or destroyed.
    holds_.insert(hold.get());
    ApplyLock();
    return hold;
}

void VorleWindow::SetDragInProgress(bool value)
{
    if (value == dragInProgress_)
        return;
    dragInProgress_ = value;
    // Set at the start and at the end of a drag, since either one changes what a pressed button
    // means to the poll.
    dragChanged_ = true;
    // The previous hold goes first, so a drag has one hold at most and its end leaves none.
    dragHold_.reset();
    if (value)
        dragHold_ = HoldOpen();
    StartPointerTracking();
}

void VorleWindow::ApplyLock()
{
    // A closed panel is not locked. A hold taken while closed therefore has no effect yet;
    // OnModeChanged applies the lock again when the panel opens.
    controller_->SetLocked(controller_->Mode() != VorleMode::Closed && (keepOpen_ || !holds_.empty()));
}

void VorleWindow::FocusKeyboard()
{
    // While closed, the keyboard is taken only for a closed layer that asks for it.
    if (controller_->Mode() == VorleMode::Closed && !(closedLayer_ && closedLayer_->WantsKeyboard()))
        return;
    // The window is created as one that does not activate, so it must become focusable before it
    // takes the foreground. ReleaseKeyboard goes the opposite way: foreground first, then focus.
    native_->SetFocusable(true);
    TakeForeground();
}

void VorleWindow::ReleaseKeyboard()
{
    // An open panel or pop-up still needs the keyboard.
    if (controller_->Mode() != VorleMode::Closed || menuOpen_)
        return;
    GiveBackForeground();
    native_->SetFocusable(false);
}

// The clickable region in screen pixels. No value means that there is no native window or that its
// bounds are empty.
std::optional<QRegion> VorleWindow::InputRegion() const
{
    if (!native_)
        return std::nullopt;
    const PixelRect bounds = native_->Bounds();
    if (bounds.IsEmpty())
        return std::nullopt;
    // The cached rectangles are relative to the window, so its screen position is added.
    const auto toScreen = [&](const PixelRect& r) {
        return QRect(bounds.Left + r.Left, bounds.Top + r.Top, r.Width(), r.Height());
    };
    // Before the first region the whole window takes clicks.
    if (region_.IsUnset())
        return QRegion(toScreen({0, 0, bounds.Width(), bounds.Height()}));
    QRegion region;
    for (const PixelRect* part : {&region_.Shape(), &region_.Dock(), &region_.Bubble()})
        if (!part->IsEmpty())
            region += toScreen(*part);
    return region;
}

void VorleWindow::ShowMenu(MenuFlyout& menu, Element& target, QPointF point)
{
    ShowPopup(menu.Closed, [&] { return menu.ShowAt(target, point); });
}

void VorleWindow::ShowPopup(Event<>& closed, const std::function<bool()>& show)
{
    // Pop-ups open over one another (a menu from a flyout): the panel keeps the keyboard and stays open until
    // the last of them has closed.
    menuOpen_ = true;
    // The address of the Closed event identifies the pop-up. Showing the same one again replaces
    // its connection, so one close is not handled twice.
    const void* key = &closed;
    if (auto old = popups_.find(key); old != popups_.end())
        old->second.Disconnect();
    // Connected before showing, so that a close during the call is not missed. `menuOpen_` is set
    // earlier still, because OnActivationChanged would otherwise take a loss of activation as a
    // reason to close the panel.
    popups_[key] = closed.Add(*this, [this, key] { ForgetPopup(key); });
    native_->SetFocusable(true);
    TakeForeground();
    // A pop-up that did not open is forgotten by hand, or its entry would keep the window in its
    // pop-up state.
    if (!show())
        ForgetPopup(key);
}

void VorleWindow::ForgetPopup(const void* key)
{
    const auto popup = popups_.find(key);
    // A key already forgotten is ignored, so a failed show whose pop-up also raised Closed ends it
    // once.
    if (popup == popups_.end())
        return;
    popup->second.Disconnect();
    popups_.erase(popup);
    // With a menu over a flyout there are two entries: closing the menu leaves one, and the
    // keyboard is kept until the flyout closes too.
    if (popups_.empty())
        OnPopupClosed();
}

QWidget* VorleWindow::Surface()
{
    return window_.get();
}

void VorleWindow::ShowFlyout(Flyout& flyout, Element& target, std::optional<QPointF> point)
{
    ShowPopup(flyout.Closed, [&] { return point ? flyout.ShowAt(target, *point) : flyout.ShowAt(target); });
}

void VorleWindow::OnPopupClosed()
{
    menuOpen_ = false;
    // An open panel keeps the foreground after its pop-up closes. Tracking starts again either
    // way, as the pointer may have moved meanwhile.
    if (controller_->Mode() == VorleMode::Closed)
        GiveBackForeground();
    StartPointerTracking();
}

void VorleWindow::UpdateDock()
{
    dock_->Update(source_->Enabled(), controller_->LastWorkspace(), controller_->Settings());
}

void VorleWindow::InvalidateWorkspaces(const QString& key)
{
    workspaceHost_->Invalidate(key);
}

void VorleWindow::KeepsEscape(Element& element)
{
    // Destroyed elements are cleared out at each addition, so the list does not grow with
    // workspaces that come and go.
    std::erase_if(escapeKeepers_, [](const QPointer<Element>& keeper) { return keeper.isNull(); });
    escapeKeepers_.emplace_back(&element);
}

bool VorleWindow::PopupOpen() const
{
    return OpenPopups::AnyOver(window_.get());
}

void VorleWindow::BeginPreview()
{
    // A panel opened by other means is left as it is. During a preview a further call goes through
    // and opens the current opening mode.
    if (controller_->Mode() != VorleMode::Closed && !preview_)
        return;
    preview_ = true;
    // Activation is switched off for this one opening and the former value put back afterwards, so
    // a preview does not use up or change the setting.
    const bool activate = std::exchange(activateOnOpen_, false);
    controller_->Open(source_->OpeningMode(), false);
    activateOnOpen_ = activate;
}

void VorleWindow::OnModeChanged(VorleMode mode)
{
    if (mode != VorleMode::Closed) {
        ApplyLock();
        UpdateDock();
        return;
    }
    // From here on the panel has closed, and what kept it open must not carry over to the next
    // opening.
    morph_.Forget();
    // The owners still have their hold objects and will release them later, so each is cut off
    // from the window before the set is emptied.
    for (Hold* hold : holds_)
        hold->Forget();
    holds_.clear();
    dragHold_.reset();
    keepOpen_ = false;
    controller_->SetLocked(false);
}

void VorleWindow::OnActivationChanged(bool active)
{
    // Only the step from active to inactive closes the panel. A window that was not active has
    // nothing to lose, and a pop-up that takes the activation belongs to the panel.
    if (active_ && !active && !menuOpen_ && !PopupOpen())
        controller_->Close();
    active_ = active;
}

void VorleWindow::Shutdown()
{
    if (shutDown_)
        return;
    // Set before the teardown starts, so that a call arriving during it, or the destructor
    // afterwards, returns at once.
    shutDown_ = true;
    FeatureRegistry::VorleDestroyed(*this);
    if (closedLayer_) {
        try {
            // Disconnected first, so that footprint changes during the removal no longer reach the
            // window.
            footprintChanged_.Disconnect();
            if (FeatureRegistry::IsInitialized() && FeatureRegistry::Host().ClosedLayerRemoved)
                FeatureRegistry::Host().ClosedLayerRemoved(*closedLayer_);
        } catch (...) {
            Log::Info("closed layer release failed: {0}", CurrentMessage());
        }
    }
    pollTimer_.stop();
    StopRendering();
    // A failing material is logged and does not stop the rest of the teardown, nor does an
    // exception leave the destructor from here.
    try {
        material_.reset();
    } catch (...) {
        Log::Info("vorle material dispose failed: {0}", CurrentMessage());
    }
    // The controller outlives the two windows released below, so its signals are cut before they
    // go.
    controller_->disconnect(this);
    // The native wrapper was attached to the window's handle and is therefore released before the
    // window.
    native_.reset();
    window_.reset();
}

} // namespace VorleQuib
