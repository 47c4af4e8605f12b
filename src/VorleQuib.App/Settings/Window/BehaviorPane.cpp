/*
 * Builds the pane with a single switch, which starts from the stored general settings and writes
 * each toggle back through Update.
 */
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Window/SettingsPanes.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib::SettingsPanes {

std::vector<Element*> Behavior(const SettingsContext& context)
{
    const GeneralSettings settings = context.Store.Get<GeneralSettings>(GeneralKey);
    auto* hover = new MacSwitch(settings.AlwaysOpenVorleOnHover);
    // The handler outlives this call and so copies the context. The copy still refers to the same
    // store, which must outlive the switch.
    hover->OnToggled([context](bool on) {
        // The change applies to the record that is handed in, not to `settings`, which may be
        // outdated by the time of a toggle.
        Update(context, [on](GeneralSettings general) {
            general.AlwaysOpenVorleOnHover = on;
            return general;
        });
    });
    return {SettingsUI::Card(Strings::Get("Vorle"), std::nullopt,
                             {SettingsUI::Row(Strings::Get("AlwaysOpenOnHover"),
                                              Strings::Get("AlwaysOpenOnHoverDescription"), hover)})};
}

} // namespace VorleQuib::SettingsPanes
