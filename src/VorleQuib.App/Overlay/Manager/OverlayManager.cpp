/*
 * Keeps a list of overlay windows in step with the connected displays and the general settings.
 * The constructor connects the signals but makes no window; Start calls Rebuild, which fills
 * slots_, and from then on timers, display changes and settings changes act on those slots. A
 * settings change either replaces the windows, when DisplayKey differs, or updates them in place.
 * paused_ hides windows without dropping them, while shutDown_ is set for good and turns later
 * rebuilds, previews and settings changes into no-ops.
 */
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleSprings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Displays/DisplayWatcher.h"

#include <algorithm>

namespace VorleQuib {

namespace {

const QString GeneralKey = QStringLiteral("generalSettings");

} // namespace

OverlayManager::OverlayManager(SettingsStore& store, WindowFactory windows, DesktopServices desktop,
                               std::unique_ptr<DisplayWatcher> watcher)
    : store_(store), windows_(std::move(windows)), desktop_(std::move(desktop)), watcher_(std::move(watcher))
{
    displayKey_ = DisplayKey(CurrentSettings());
    connect(&store_, &SettingsStore::KeyChanged, this, &OverlayManager::OnKeyChanged);
    connect(&store_, &SettingsStore::Changed, this, &OverlayManager::OnSettingsChanged);
    connect(&FeatureRegistry::Events(), &FeatureRegistryEvents::QuibRouteChanged, this,
            [this] { RefreshWindows(QStringLiteral("@quibRoute")); });
    connect(&FeatureRegistry::Events(), &FeatureRegistryEvents::LayoutInvalidated, this,
            [this] { RefreshWindows(std::nullopt); });
    // A burst of display messages rebuilds once, a quiet second after the last of them.
    if (watcher_)
        connect(watcher_.get(), &DisplayWatcher::Changed, this,
                [this] { displayTimer_.Start(DisplayQuiet, [this] { Rebuild(); }); });
}

OverlayManager::~OverlayManager()
{
    Shutdown();
}

GeneralSettings OverlayManager::CurrentSettings() const
{
    return store_.Get<GeneralSettings>(GeneralKey);
}

// Joins three display settings into one string to compare. With the first one on and A and B
// selected, the key starts with True and ends in A,B. The list order counts: B,A is a different
// key and leads to a rebuild.
QString OverlayManager::DisplayKey(const GeneralSettings& settings)
{
    return QString(settings.EnableOnNonVorleScreens ? "True" : "False") + '|' +
           NameOf(settings.DisplaySelection) + '|' + settings.SelectedDisplays.join(',');
}

void OverlayManager::Start(bool open, bool demo)
{
    // Set before Rebuild, which hands this flag to the windows it makes.
    activateOnOpen_ = !open && !demo;
    Rebuild();
    fullscreenTimer_.Repeat(FullscreenInterval, [this] { CheckFullscreen(); });
    if (open) {
        for (IOverlayWindow* window : Windows())
            window->Controller().Open(window->Controller().Source().OpeningMode(), false);
    }
    if (demo) {
        demoTimer_.emplace();
        demoTimer_->Repeat(DemoInterval, [this] { DemoTick(); });
    }
}

void OverlayManager::DemoTick()
{
    for (IOverlayWindow* window : Windows()) {
        VorleController& controller = window->Controller();
        if (controller.Mode() != VorleMode::Closed)
            controller.Close();
        else
            controller.Open(controller.Source().OpeningMode(), false);
    }
}

std::vector<OverlayManager::DisplayInfo> OverlayManager::Displays() const
{
    const std::vector<Desktop::Monitor> monitors = desktop_.Monitors();
    const GeneralSettings settings = CurrentSettings();
    // Looks at the connected monitors, not at the saved list alone: if A is selected but B and C
    // are connected, this is false, and ShowsOn is told so for both.
    const bool anySelected = std::ranges::any_of(monitors, [&](const Desktop::Monitor& monitor) {
        return settings.SelectedDisplays.contains(monitor.DeviceName);
    });
    std::vector<DisplayInfo> displays;
    for (const Desktop::Monitor& monitor : monitors) {
        displays.push_back({
            .Id = monitor.DeviceName,
            .Name = monitor.DisplayName,
            .IsPrimary = monitor.IsPrimary,
            .Width = monitor.Bounds.Width(),
            .Height = monitor.Bounds.Height(),
            .IsOn = settings.ShowsOn({monitor.DeviceName, monitor.IsPrimary, anySelected}),
            .Scale = monitor.Scale > 0 ? monitor.Scale : 1,
        });
    }
    return displays;
}

// Old windows are shut down before new ones are made, so a display does not carry two overlays at
// once. The pass follows the order of Monitors, which becomes the order of slots_ and so decides
// which window WindowAt falls back to.
void OverlayManager::Rebuild()
{
    if (shutDown_)
        return;
    for (Slot& slot : slots_)
        Guarded("overlay shutdown failed: ", [&] { slot.Window->Shutdown(); });
    slots_.clear();

    QStringList chosen;
    for (const DisplayInfo& display : Displays()) {
        if (display.IsOn)
            chosen << display.Id;
    }
    for (const Desktop::Monitor& monitor : desktop_.Monitors()) {
        if (!chosen.contains(monitor.DeviceName))
            continue;
        std::unique_ptr<IOverlayWindow> window;
        Guarded("overlay for " + monitor.DeviceName + " failed: ", [&] { window = windows_(monitor); });
        if (!window)
            continue;
        window->SetActivateOnOpen(activateOnOpen_);
        if (paused_) {
            HideWindow(*window);
        } else {
            window->ShowNoActivate();
        }
        slots_.push_back({std::move(window)});
    }
    // The new slots start as not covered. If the old value stayed, a display that is still covered
    // would compare equal in CheckFullscreen and its new window would not be collapsed.
    lastFullscreen_.reset();
    CheckFullscreen();
}

// Closes first, so that a window shown again later does not come back with its panel still open.
void OverlayManager::HideWindow(IOverlayWindow& window)
{
    window.Controller().Close();
    window.Hide();
}

void OverlayManager::CheckFullscreen(bool force)
{
    std::vector<Desktop::WindowHandle> own;
    for (const Slot& slot : slots_)
        own.push_back(slot.Window->Host().Hwnd());
    // Empty means that no display is covered. When full screen moves from A to B, a single pass
    // restores A's window and collapses B's.
    std::optional<QString> covered;
    if (const auto monitor = desktop_.FullscreenMonitor(own))
        covered = monitor->DeviceName;
    // A settings change re-checks with force: full screen may have ended since the last tick, and a window
    // still collapsed for it would otherwise wait for the next full-screen application.
    if (covered == lastFullscreen_ && !force)
        return;
    lastFullscreen_ = covered;
    for (Slot& slot : slots_) {
        const bool isCovered = covered && slot.Window->Monitor().DeviceName == *covered;
        if (IClosedLayer* layer = slot.Window->ClosedLayer(); layer && slot.Covered != isCovered) {
            Guarded("closed layer failed: ", [&] {
                layer->SetFullscreen(isCovered);
                layer->Refresh();
            });
        }
        slot.Covered = isCovered;
        slot.Window->Controller().SetFullscreenHidden(isCovered);
    }
}

void OverlayManager::SetPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    for (IOverlayWindow* window : Windows()) {
        if (paused)
            HideWindow(*window);
        else
            window->ShowNoActivate();
    }
    // Full-screen polling rests during a pause. Resuming after Shutdown does not start it again,
    // as there are no windows left to check.
    if (paused) {
        fullscreenTimer_.Stop();
    } else if (!shutDown_) {
        fullscreenTimer_.Repeat(FullscreenInterval, [this] { CheckFullscreen(); });
    }
}

void OverlayManager::Preview()
{
    if (paused_ || shutDown_)
        return;
    for (IOverlayWindow* window : Windows())
        window->BeginPreview();
    previewTimer_.Start(PreviewDuration, [this] { EndPreviews(); });
}

// Windows that are not previewing are skipped, so Close does not reach a panel that was opened in
// another way.
void OverlayManager::EndPreviews()
{
    for (IOverlayWindow* window : Windows()) {
        if (!window->IsPreviewing())
            continue;
        window->EndPreview();
        window->Controller().Close();
    }
}

void OverlayManager::PreviewOpening()
{
    if (paused_ || shutDown_)
        return;
    previewTimer_.Stop();
    EndPreviews();
    // Preview tests paused_ and shutDown_ again when the delay is over, so a pause within those
    // 0.45 s leaves the overlays closed.
    After(*this, PreviewReopenDelay, [this] { Preview(); });
}

// With windows on A and B and the point on a display C that has none, A's window is returned. The
// pointer is borrowed from slots_ and ends with the next Rebuild or Shutdown.
IOverlayWindow* OverlayManager::WindowAt(PixelPoint point) const
{
    if (slots_.empty())
        return nullptr;
    for (const Slot& slot : slots_) {
        if (slot.Window->Monitor().Bounds.Contains(point))
            return slot.Window.get();
    }
    return slots_.front().Window.get();
}

IVorleHost* OverlayManager::WindowUnderPointer() const
{
    IOverlayWindow* window = WindowAt(desktop_.CursorPosition());
    return window ? &window->Host() : nullptr;
}

void OverlayManager::ToggleWorkspace(VorleMode mode)
{
    if (paused_)
        return;
    if (IOverlayWindow* window = WindowAt(desktop_.CursorPosition()))
        window->Controller().ToggleFromShortcut(mode);
}

// May run twice, since the destructor calls it too: the second pass finds no slots and no watcher.
// The timers stop first, so no tick comes to windows that are being shut down.
void OverlayManager::Shutdown()
{
    fullscreenTimer_.Stop();
    displayTimer_.Stop();
    previewTimer_.Stop();
    if (demoTimer_)
        demoTimer_->Stop();
    for (Slot& slot : slots_)
        Guarded("overlay shutdown failed: ", [&] { slot.Window->Shutdown(); });
    slots_.clear();
    watcher_.reset();
    shutDown_ = true;
}

std::vector<IOverlayWindow*> OverlayManager::Windows() const
{
    std::vector<IOverlayWindow*> windows;
    for (const Slot& slot : slots_)
        windows.push_back(slot.Window.get());
    return windows;
}

// General settings are left to OnSettingsChanged, which chooses between a rebuild and an update in
// place.
void OverlayManager::OnKeyChanged(const QString& key)
{
    if (key == GeneralKey)
        return;
    RefreshWindows(key);
}

void OverlayManager::RefreshWindows(const std::optional<QString>& key)
{
    for (IOverlayWindow* window : Windows()) {
        if (key)
            window->InvalidateWorkspaces(*key);
        window->UpdateDock();
        window->Controller().RefreshLayout();
    }
}

void OverlayManager::OnSettingsChanged()
{
    if (shutDown_)
        return;
    const GeneralSettings settings = CurrentSettings();
    const QString key = DisplayKey(settings);
    if (key != displayKey_) {
        displayKey_ = key;
        Rebuild();
        return;
    }
    for (IOverlayWindow* window : Windows()) {
        VorleController& controller = window->Controller();
        controller.SetSettings(settings);
        controller.Publish(VorleSprings::Close(settings, controller.ReducesMotion()));
        window->ArrangeClosedLayer();
        window->UpdateDock();
    }
    // Unlike in Rebuild, the slots keep their Covered flags, so closed layers whose state is
    // unchanged are not told again.
    lastFullscreen_.reset();
    CheckFullscreen(true);
}

} // namespace VorleQuib
