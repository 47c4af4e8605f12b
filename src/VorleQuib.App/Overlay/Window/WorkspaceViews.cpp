/*
 * Reads workspace definitions from the feature registry and derives from them the enabled modes,
 * the content size and the view of a mode. The queries look the definition up afresh each time,
 * while a view is created once, pinned in views_ and left among the host's children. Switching
 * workspace therefore flips the collapsed flag on kept views and builds nothing for a mode seen
 * before.
 */
#include "VorleQuib.App/Overlay/Window/WorkspaceViews.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <algorithm>

namespace VorleQuib {
namespace {

constexpr Size2 NoWorkspaceSize{260, 157};

const WorkspaceDefinition* DefinitionOf(VorleMode mode)
{
    if (!FeatureRegistry::IsInitialized())
        return nullptr;
    const auto& workspaces = FeatureRegistry::Host().Workspaces;
    const auto found = workspaces.find(mode);
    return found == workspaces.end() ? nullptr : &found->second;
}

} // namespace

WorkspaceViews::WorkspaceViews(SettingsStore& settings, std::function<WorkspaceContext()> context)
    : settings_(settings), context_(std::move(context))
{
}

std::vector<VorleMode> WorkspaceViews::Enabled() const
{
    std::vector<VorleMode> enabled;
    for (const VorleMode mode : WorkspaceAvailability::Workspaces) {
        const WorkspaceDefinition* definition = DefinitionOf(mode);
        if (!definition)
            continue;
        bool on = false;
        try {
            // A definition without a test counts as on, one whose test throws as off, so a failing
            // feature cannot break the list for the others.
            on = !definition->IsEnabled || definition->IsEnabled(settings_);
        } catch (...) {
            on = false;
        }
        if (on)
            enabled.push_back(mode);
    }
    // Quib goes in even when its own definition is absent or off, so callers can rely on at least
    // one entry.
    if (enabled.empty())
        enabled.push_back(VorleMode::Quib);
    return enabled;
}

VorleMode WorkspaceViews::OpeningMode() const
{
    const auto enabled = Enabled();
    return WorkspaceAvailability::OpeningMode(settings_.GetValue<QString>("openingWorkspace", QString()),
                                              enabled);
}

Size2 WorkspaceViews::ContentSize(VorleMode mode) const
{
    const WorkspaceDefinition* definition = DefinitionOf(mode);
    if (!definition || !definition->Size)
        return NoWorkspaceSize;
    try {
        const Size2 size = definition->Size(context_());
        // Raises small sides to their floor: a height of 20 comes back as 32, one of 200 stays.
        // NoWorkspaceSize is returned without this step.
        return {std::max(VorleLayout::MinimumContentWidth, size.Width), std::max(32.0, size.Height)};
    } catch (const std::exception& error) {
        Log::Info("workspace {0} size failed: {1}", NameOf(mode), QString::fromUtf8(error.what()));
        return NoWorkspaceSize;
    }
}

void WorkspaceViews::Show(VorleMode mode, Grid& host)
{
    showing_ = true;
    if (!views_.contains(mode)) {
        const WorkspaceDefinition* definition = DefinitionOf(mode);
        Element* view = nullptr;
        if (definition && definition->Create) {
            try {
                view = definition->Create(context_());
            } catch (const std::exception& error) {
                Log::Info("workspace {0} failed: {1}", NameOf(mode), QString::fromUtf8(error.what()));
            }
        }
        // Leaves before the collapse loop, so after a failed build the earlier view stays as it
        // was; nothing was cached, so the next call tries again.
        if (!view)
            return;
        views_.emplace(mode, Pinned<Element>(view));
        host.Insert(*view);
    }
    for (auto& [viewMode, view] : views_)
        view->SetCollapsed(viewMode != mode);
}

void WorkspaceViews::Hide()
{
    showing_ = false;
}

} // namespace VorleQuib
