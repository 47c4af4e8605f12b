/*
 * Connects the update service to the host through a pane, two commands and callbacks for start and
 * stop. Register only stores these; the service starts when the host runs the Started callback.
 */
#include "VorleQuib.App/Features/Updates/UpdatesFeature.h"

#include "VorleQuib.App/Features/Updates/AboutPane.h"
#include "VorleQuib.App/Features/Updates/UpdateActivity.h"
#include "VorleQuib.App/Features/Updates/UpdateService.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

void UpdatesFeature::Register(FeatureHost& host)
{
    // Must match the key under which UpdateService stores the date of its last check.
    host.Settings.KeepOnReset({QStringLiteral("lastUpdateCheckDate")});
    host.Panes.insert_or_assign(SettingsSection::About, &AboutPane::Build);

    const QString showAbout = QStringLiteral("settings.open:") + SettingsSections::Name(SettingsSection::About);
    host.Commands.insert_or_assign(QStringLiteral("updates.show"),
                                   [showAbout] { FeatureRegistry::RunCommand(showAbout); });
    host.Commands.insert_or_assign(QStringLiteral("updates.check"), [showAbout] {
        FeatureRegistry::RunCommand(showAbout);
        UpdateService& service = UpdateService::Instance();
        // With a release already found or downloaded, the command only opens About, as a new check
        // would replace that phase.
        if (service.CanCheck() && service.Phase() != UpdatePhase::Available &&
            service.Phase() != UpdatePhase::Ready)
            service.CheckAsync(true);
    });

    SettingsStore& settings = host.Settings;
    // Captured by reference: the host's store must still exist when the callback runs.
    host.Started.push_back([&settings] {
        // The activity listens before the service can announce anything.
        UpdateActivity::Start(UpdateService::Instance());
        UpdateService::Instance().Start(settings);
    });
    host.Stopped.push_back([] { UpdateService::Instance().Stop(); });
}

} // namespace VorleQuib
