/*
 * Adapts VorleWindow to the interface that OverlayManager drives, and supplies the manager's
 * constructor that makes such windows. Many calls pass straight to the owned window. Hiding,
 * arranging the closed layer and shutting down add an order or a guard of their own.
 */
#include "VorleQuib.App/Overlay/Manager/VorleWindowOverlay.h"

#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Platform/Displays/DisplayWatcher.h"

namespace VorleQuib {

VorleWindowOverlay::VorleWindowOverlay(const Desktop::Monitor& display, SettingsStore& store,
                                       std::function<void()> openSettings, std::function<void()> quit)
    : window_(std::make_unique<VorleWindow>(display, store, std::move(openSettings), std::move(quit)))
{
}

VorleWindowOverlay::~VorleWindowOverlay()
{
    Shutdown();
}

IVorleHost& VorleWindowOverlay::Host()
{
    return *window_;
}

VorleController& VorleWindowOverlay::Controller()
{
    return window_->Controller();
}

const Desktop::Monitor& VorleWindowOverlay::Monitor() const
{
    return window_->Monitor();
}

void VorleWindowOverlay::SetActivateOnOpen(bool activate)
{
    activateOnOpen_ = activate;
    window_->SetActivateOnOpen(activate);
}

void VorleWindowOverlay::ShowNoActivate()
{
    window_->ShowNoActivate();
}

void VorleWindowOverlay::Hide()
{
    window_->StopPointerPoll();
    window_->Hide();
}

void VorleWindowOverlay::BeginPreview()
{
    window_->BeginPreview();
}

bool VorleWindowOverlay::IsPreviewing() const
{
    return window_->IsPreviewing();
}

void VorleWindowOverlay::EndPreview()
{
    window_->EndPreview();
}

IClosedLayer* VorleWindowOverlay::ClosedLayer()
{
    return window_->ClosedLayer();
}

// Without a closed layer there is nothing to arrange. With one, the footprint is applied after the
// layer has been placed.
void VorleWindowOverlay::ArrangeClosedLayer()
{
    if (IClosedLayer* layer = window_->ClosedLayer()) {
        window_->ArrangeClosedLayer(*layer);
        window_->ApplyClosedFootprint(*layer);
    }
}

void VorleWindowOverlay::InvalidateWorkspaces(const QString&) {}

void VorleWindowOverlay::UpdateDock()
{
    window_->UpdateDock();
}

// Reached from the manager and again from the destructor; the flag is set before the window is
// told, so the window is shut down once.
void VorleWindowOverlay::Shutdown()
{
    if (std::exchange(shutDown_, true))
        return;
    window_->Shutdown();
}

// The factory keeps its own copies of both callbacks, as it runs again at each rebuild, but refers
// to the store, which must outlive the manager.
OverlayManager::OverlayManager(SettingsStore& store, std::function<void()> openSettings,
                               std::function<void()> quit)
    : OverlayManager(
          store,
          [&store, openSettings, quit](const Desktop::Monitor& display) {
              return std::make_unique<VorleWindowOverlay>(display, store, openSettings, quit);
          },
          DesktopServices{}, DisplayWatcher::Create())
{
}

} // namespace VorleQuib
