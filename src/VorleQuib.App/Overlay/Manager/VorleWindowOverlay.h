/*
 * Declares the wrapper that owns one VorleWindow and presents it as an IOverlayWindow.
 */
#pragma once

#include "VorleQuib.App/Overlay/Manager/IOverlayWindow.h"

#include <functional>
#include <memory>

namespace VorleQuib {

class SettingsStore;
class VorleWindow;

/// The overlay window of a display, as the manager drives it.
class VorleWindowOverlay final : public IOverlayWindow {
public:
    VorleWindowOverlay(const Desktop::Monitor& display, SettingsStore& store,
                       std::function<void()> openSettings, std::function<void()> quit);
    // Defined where VorleWindow is complete, because unique_ptr cannot delete a type that is only
    // declared, as it is above.
    ~VorleWindowOverlay() override;

    // The reference lasts as long as this object, which keeps owning the window.
    VorleWindow& Window() { return *window_; }

    IVorleHost& Host() override;
    VorleController& Controller() override;
    const Desktop::Monitor& Monitor() const override;
    bool ActivateOnOpen() const override { return activateOnOpen_; }
    void SetActivateOnOpen(bool activate) override;
    void ShowNoActivate() override;
    void Hide() override;
    void BeginPreview() override;
    bool IsPreviewing() const override;
    void EndPreview() override;
    IClosedLayer* ClosedLayer() override;
    void ArrangeClosedLayer() override;
    void InvalidateWorkspaces(const QString& key) override;
    void UpdateDock() override;
    void Shutdown() override;

private:
    std::unique_ptr<VorleWindow> window_;
    // A copy of what SetActivateOnOpen last passed on, so ActivateOnOpen answers without asking
    // the window.
    bool activateOnOpen_ = true;
    // Stays true after the first Shutdown.
    bool shutDown_ = false;
};

} // namespace VorleQuib
