#pragma once

#include "VorleQuib.App/Settings/SettingsSection.h"

#include <functional>

namespace VorleQuib {

class OverlayManager;
class SettingsStore;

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
};

} // namespace VorleQuib
