#pragma once

#include "VorleQuib.App/Settings/Kit/PaneParts.h"
#include "VorleQuib.App/Settings/SettingsContext.h"

#include <functional>
#include <vector>

namespace VorleQuib {

class Element;

/// The Appearance page: the layout style, the opening speed, the island's size, the dock's style and labels,
/// and the padding inside the open panel. Every change is written at once to the general settings and, but for
/// the layout style, shown on the overlays with a short preview. UI thread only.
namespace AppearancePane {

/// What the page works on.
struct Services {
    SettingsStore& Store;
    /// Opens every closed overlay for a moment, to show the change.
    std::function<void()> Preview;
    /// Closes the previews and opens them again, to show the opening motion itself.
    std::function<void()> PreviewOpening;
};

using SettingsPanes::CardBuilders;

/// Its three cards. The first one built reads the settings that all of them start from.
CardBuilders Build(Services services);

/// The page for the settings window; without overlays nothing is previewed.
CardBuilders Build(const SettingsContext& context);

} // namespace AppearancePane

namespace SettingsPanes {

/// The window's own Appearance page, every card built at once; the caller takes them over.
std::vector<Element*> Appearance(const SettingsContext& context);

} // namespace SettingsPanes

} // namespace VorleQuib
