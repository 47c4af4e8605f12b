#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Overlay/IWorkspaceSource.h"

#include <functional>

namespace VorleQuib {

struct WorkspaceDefinition;

/// The workspaces of one overlay window, as the features registered them with the feature host. UI thread only.
class WorkspaceSource final : public IWorkspaceSource {
public:
    /// Size of a workspace without a definition, or whose size function failed.
    static constexpr Size2 FallbackSize{260, 157};
    /// Every panel is at least this large.
    static constexpr Size2 MinimumSize{176, 32};

    /// `context` makes the window's context for a size function.
    WorkspaceSource(SettingsStore& store, std::function<WorkspaceContext()> context);

    /// The registered, switched-on and allowed workspaces; Quib when none is.
    std::vector<VorleMode> Enabled() const override;
    /// The first opening override that names an enabled workspace, else the stored "openingWorkspace".
    VorleMode OpeningMode() const override;
    Size2 ContentSize(VorleMode mode) const override;
    /// Whether the workspace says it shows a top bar of its own now.
    bool UsesTopBar(VorleMode mode) const override;

    /// Quib always; another mode when no workspace filter refuses it. A filter that fails is passed over.
    static bool Allowed(VorleMode mode);
    /// A switched-on test that fails counts as off.
    bool IsEnabled(const WorkspaceDefinition& definition) const;

private:
    SettingsStore& store_;
    std::function<WorkspaceContext()> context_;
};

/// The definition registered for `mode`, or nothing; nothing before the features have registered.
const WorkspaceDefinition* RegisteredWorkspace(VorleMode mode);

} // namespace VorleQuib
