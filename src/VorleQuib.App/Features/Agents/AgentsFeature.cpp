/*
 * Plugs the coding agents into the host: Register fills in a workspace, a settings pane, an
 * opening override and the callbacks for start and stop. Nothing runs during registration itself;
 * the lambdas look up the agents' store when they are called, because it exists only once the
 * service has started. Each of them therefore has an answer for a missing store.
 */
#include "VorleQuib.App/Features/Agents/AgentsFeature.h"

#include "VorleQuib.App/Features/Agents/AgentActivityLayout.h"
#include "VorleQuib.App/Features/Agents/AgentsService.h"
#include "VorleQuib.App/Features/Agents/AgentsView.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.Core/Agents/AgentSessionStore.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

Size2 AgentsFeature::ContentSize(const WorkspaceContext&)
{
    return VorleLayout::PanelContent({560, 176}, 8);
}

std::vector<VorleMode> AgentsFeature::EnabledWorkspaces(SettingsStore& settings)
{
    std::vector<VorleMode> enabled;
    for (const auto& [mode, definition] : FeatureRegistry::Host().Workspaces) {
        // Caught inside the loop, so that one failing test leaves out its own workspace and the
        // others are still asked.
        try {
            if (definition.IsEnabled(settings))
                enabled.push_back(mode);
        } catch (const std::exception& error) {
            Log::Info("agents: workspace test failed: {0}", error.what());
        }
    }
    return enabled;
}

void AgentsFeature::Register(FeatureHost& host)
{
    WorkspaceDefinition workspace;
    workspace.TitleKey = QStringLiteral("SectionAgents");
    workspace.Glyph = SettingsSections::Glyph(SettingsSection::Agents);
    workspace.IsEnabled = [](SettingsStore& settings) {
        return settings.Get<AgentsSettings>(AgentsSettings::Key).Enabled;
    };
    workspace.Size = &AgentsFeature::ContentSize;
    workspace.Create = [](const WorkspaceContext& context) -> Element* { return new AgentsView(context); };
    workspace.Count = []() -> std::optional<int> {
        AgentSessionStore* store = AgentsService::Store();
        // No store means no count at all, which is not the same as a count of zero.
        if (!store)
            return std::nullopt;
        return int(store->AttentionSessions().size());
    };
    host.Workspaces[VorleMode::Agents] = std::move(workspace);
    host.Panes[SettingsSection::Agents] = &AgentsFeature::Pane;
    host.OpeningOverrides.push_back([]() -> std::optional<VorleMode> {
        AgentSessionStore* store = AgentsService::Store();
        // All three must hold: a store, the user's switch and a working activity. Otherwise this
        // override names no workspace.
        if (store && AgentsService::Settings().OpenWhileWorking && store->IsWorkingActivityActive())
            return VorleMode::Agents;
        return std::nullopt;
    });
    // Captures the host's settings by reference, so they must outlive this callback and the
    // service that it starts.
    host.Started.push_back([&settings = host.Settings] {
        // Both presenters are registered before the service starts, because changes in its store
        // begin to drive the live activities from then on.
        LiveActivityCenter::Instance().Register(LiveActivity::AgentWorking,
                                                std::make_unique<AgentWorkingPresenter>());
        LiveActivityCenter::Instance().Register(LiveActivity::AgentAlert,
                                                std::make_unique<AgentAlertPresenter>());
        AgentsService::Start(settings);
    });
    host.Stopped.push_back([] { AgentsService::Stop(); });
}

} // namespace VorleQuib
