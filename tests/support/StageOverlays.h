/*
 * Runs an OverlayManager on made-up displays without native windows. StageOverlays gives it
 * callbacks for the desktop's state and a factory for StageWindow, which is window and host in
 * one, so calls from the manager and from features reach the same controller. A test acts through
 * Manager and inspects the result through Windows().
 */
#pragma once

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.Platform/Displays/DisplayWatcher.h"
#include "support/StandInVorleHost.h"

namespace VorleQuib::Testing {

/// An overlay window without a native window, on a display of the test's own: its controller opens and closes
/// as the manager says.
class StageWindow final : public IOverlayWindow, public StandInVorleHost {
public:
    explicit StageWindow(const Desktop::Monitor& display)
        : StandInVorleHost({1, display.Bounds}), display_(display)
    {
    }

    IVorleHost& Host() override { return *this; }
    VorleController& Controller() override { return StandInVorleHost::Controller(); }
    const Desktop::Monitor& Monitor() const override { return display_; }
    bool ActivateOnOpen() const override { return activateOnOpen_; }
    void SetActivateOnOpen(bool activate) override { activateOnOpen_ = activate; }
    void ShowNoActivate() override {}
    void Hide() override {}
    void BeginPreview() override
    {
        // A panel that is open for another reason is left alone and not counted. During a preview
        // a further call gets through, so two calls on a closed window leave Previews at 2.
        if (Controller().Mode() != VorleMode::Closed && !previewing_)
            return;
        previewing_ = true;
        ++Previews;
        Controller().Open(Controller().Source().OpeningMode(), false);
    }
    bool IsPreviewing() const override { return previewing_; }
    // Only the flag falls; the controller keeps its mode, so a panel still open afterwards turns
    // BeginPreview away.
    void EndPreview() override { previewing_ = false; }
    IClosedLayer* ClosedLayer() override { return nullptr; }
    void ArrangeClosedLayer() override {}
    void InvalidateWorkspaces(const QString&) override {}
    void UpdateDock() override {}
    void Shutdown() override {}

    int Previews = 0;

private:
    Desktop::Monitor display_;
    bool activateOnOpen_ = true;
    bool previewing_ = false;
};

/// An overlay manager over displays of the test's own, with stage windows.
struct StageOverlays {
    std::vector<Desktop::Monitor> Monitors;
    // Declared after Monitors and so destroyed before it, because its callback reads that list.
    std::unique_ptr<OverlayManager> Manager;

    StageOverlays(SettingsStore& store, std::vector<Desktop::Monitor> monitors) : Monitors(std::move(monitors))
    {
        FeatureRegistry::Initialize(store, {});
        // The display callback holds this object's address: a changed Monitors is what the next
        // query returns, and the object must not be moved.
        Manager = std::make_unique<OverlayManager>(
            store, [](const Desktop::Monitor& monitor) { return std::make_unique<StageWindow>(monitor); },
            OverlayManager::DesktopServices{
                .Monitors = [this] { return Monitors; },
                .CursorPosition = [] { return PixelPoint{}; },
                .FullscreenMonitor =
                    [](std::span<const Desktop::WindowHandle>) { return std::optional<Desktop::Monitor>(); }},
            nullptr);
        Manager->Start(false, false);
    }

    std::vector<StageWindow*> Windows() const
    {
        std::vector<StageWindow*> windows;
        // The cast holds because the factory makes nothing but StageWindow.
        for (IOverlayWindow* window : Manager->Windows())
            windows.push_back(static_cast<StageWindow*>(window));
        return windows;
    }

    static Desktop::Monitor Display(const QString& name, int left, bool primary = false)
    {
        return StandInDisplay(name, left, primary);
    }
};

} // namespace VorleQuib::Testing
