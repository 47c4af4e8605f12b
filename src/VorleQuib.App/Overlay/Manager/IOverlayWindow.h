#pragma once

#include "VorleQuib.Platform/Window/Desktop.h"

namespace VorleQuib {

class IClosedLayer;
class IVorleHost;
class VorleController;

/// One overlay window as the overlay manager drives it: the window of a display (VorleWindow), seen through
/// what the manager asks of it. UI thread only.
class IOverlayWindow {
public:
    virtual ~IOverlayWindow() = default;

    virtual IVorleHost& Host() = 0;
    virtual VorleController& Controller() = 0;
    /// The display the window was made for.
    virtual const Desktop::Monitor& Monitor() const = 0;

    /// Whether opening the panel takes the foreground.
    virtual bool ActivateOnOpen() const = 0;
    virtual void SetActivateOnOpen(bool activate) = 0;

    virtual void ShowNoActivate() = 0;
    /// Hides the native window and stops the pointer poll; the caller closes the controller first.
    virtual void Hide() = 0;

    /// Opens the closed panel for an appearance preview; a panel the user has open is left alone.
    virtual void BeginPreview() = 0;
    virtual bool IsPreviewing() const = 0;
    /// Clears the preview flag; the caller closes the controller.
    virtual void EndPreview() = 0;

    /// The layer drawn around the closed shape, or nothing when no feature gave one.
    virtual IClosedLayer* ClosedLayer() = 0;
    /// Lays the closed layer out for the current settings and applies its footprint; nothing without one.
    virtual void ArrangeClosedLayer() = 0;

    /// A settings key changed: the workspace views that depend on it are rebuilt.
    virtual void InvalidateWorkspaces(const QString& key) = 0;
    virtual void UpdateDock() = 0;

    virtual void Shutdown() = 0;
};

} // namespace VorleQuib
