#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"

#include <vector>

namespace VorleQuib {

class Element;
class SettingsStore;
class TextBlock;
struct SettingsContext;

/// The coding agents: their workspace, settings section, the opening override, both live activities and the
/// agents service's start and stop.
class AgentsFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// The workspace's size: 560 by 176 with room for the header and the panel's edge.
    static Size2 ContentSize(const WorkspaceContext& context);
    /// The workspaces that the user has on, in the host's order; a test that fails counts as off.
    static std::vector<VorleMode> EnabledWorkspaces(SettingsStore& settings);
    /// A small orange note under settings rows.
    static TextBlock* Note(const QString& text);
    /// The Agents section's cards.
    static std::vector<Element*> Pane(const SettingsContext& context);
};

} // namespace VorleQuib
