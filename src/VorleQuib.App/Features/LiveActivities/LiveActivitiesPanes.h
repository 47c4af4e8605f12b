#pragma once

#include "VorleQuib.Core/LiveActivities/LiveActivitiesSettings.h"

#include <functional>
#include <vector>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The settings panes of live activities (General and Customize) and of downloads. Every control writes to the
/// settings store at once; the hub follows the store.
namespace LiveActivitiesPanes {

/// An activity the user can switch, with the catalogue keys of its name and its description.
struct ActivityKey {
    LiveActivity Activity;
    const char* Name;
    const char* About;
};

extern const std::vector<ActivityKey> ActivityKeys;

LiveActivitiesSettings Main(const SettingsContext& context);
/// Writes the changed record normalised.
void Update(const SettingsContext& context,
            const std::function<LiveActivitiesSettings(LiveActivitiesSettings)>& change);

std::vector<Element*> LiveActivities(const SettingsContext& context);
std::vector<Element*> Downloads(const SettingsContext& context);

} // namespace LiveActivitiesPanes

} // namespace VorleQuib
