#pragma once

#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/PaneParts.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsSection.h"

#include <vector>

/// The content of a settings page: the window's own pane of a section, or the pane a feature registered for
/// it, followed by the cards features add to it. Each element is a new card that the caller takes over. UI
/// thread only.
namespace VorleQuib::SettingsPanes {

/// BuildOwn, then the extra cards registered for the section, in registration order.
std::vector<Element*> Build(SettingsSection section, const SettingsContext& context);

/// The window's own pane for General, Appearance, Displays and Behavior (whatever a feature registered for
/// them); for any other section the registered pane, else the About or coming-soon fallback.
std::vector<Element*> BuildOwn(SettingsSection section, const SettingsContext& context);

/// Runs a feature's builder. One that fails is logged as "settings cards failed: " and its reason, and gives
/// nothing, so that the rest of the page still shows.
std::vector<Element*> ExtraCards(const SettingsPaneBuilder& builder, const SettingsContext& context);

std::vector<Element*> General(const SettingsContext& context);
std::vector<Element*> Behavior(const SettingsContext& context);
/// The version row, for when no feature registered an About pane.
std::vector<Element*> About();
/// For a section with no pane at all, which the window never lists.
std::vector<Element*> ComingSoon();

} // namespace VorleQuib::SettingsPanes
