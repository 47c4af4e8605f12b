#pragma once

#include "VorleQuib.App/Settings/SettingsSection.h"

#include <functional>
#include <memory>

namespace VorleQuib {

class OverlayManager;
class SettingsStore;
class StartupRegistration;

/// What every settings pane builder is handed.
struct SettingsContext {
    SettingsStore& Store;
    /// The overlay windows, for the display list and the appearance previews. Nothing where no overlay runs
    /// (a pane built in a test).
    OverlayManager* Overlays = nullptr;
    /// Ends the application, as the notification-area menu does.
    std::function<void()> Quit;
    /// Selects a section in the settings window that shows the pane; nothing outside that window.
    std::function<void(SettingsSection)> ShowSection;
    /// Launch at login, the one registration that the notification-area menu switches too. Nothing makes the
    /// General pane read the system's own.
    std::shared_ptr<StartupRegistration> Startup;
};

} // namespace VorleQuib
