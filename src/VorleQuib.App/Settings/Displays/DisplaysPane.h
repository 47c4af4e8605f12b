#pragma once

#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Settings/Kit/PaneParts.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace VorleQuib {

class Element;

/// The Displays page: on which connected displays the overlay shows, whether it stays over full-screen
/// programs, and the size and look of the handle on displays without a cut-out. The overlays follow the
/// settings by themselves, so nothing here previews. UI thread only.
namespace DisplaysPane {

struct Services {
    SettingsStore& Store;
    /// The connected displays, in the system's order, each saying whether the overlay is on for it.
    std::function<std::vector<OverlayManager::DisplayInfo>()> Displays;
};

/// Which displays show the overlay.
struct DisplayChoice {
    DisplaySelection Selection = DisplaySelection::All;
    /// Empty for All.
    QStringList Selected;
    bool operator==(const DisplayChoice&) const = default;
};

/// The choice once the overlay is switched over for `id`; nothing when that would leave no display showing
/// it. Displays that are not connected drop out of the choice.
std::optional<DisplayChoice> Toggle(std::span<const OverlayManager::DisplayInfo> displays, const QString& id);

/// Switches the overlay on or off for one display and writes the choice, unless it was the last one on.
void ToggleDisplay(const Services& services, const QString& id);

using SettingsPanes::CardBuilders;

/// Its three cards. The first one built reads the settings that all of them start from.
CardBuilders Build(Services services);

/// The page for the settings window; without overlays it lists no display.
CardBuilders Build(const SettingsContext& context);

} // namespace DisplaysPane

namespace SettingsPanes {

/// The window's own Displays page, every card built at once; the caller takes them over.
std::vector<Element*> Displays(const SettingsContext& context);

} // namespace SettingsPanes

} // namespace VorleQuib
