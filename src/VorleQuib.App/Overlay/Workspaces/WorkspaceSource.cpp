/*
 * Answers which workspaces are offered, which opens first, how large each is and whether it has a
 * top bar, by calling the functions held in registered definitions. Nothing is cached, so each
 * answer reflects the registry and settings at that moment. Enabled combines a definition's own
 * test with the registry's filters, and OpeningMode chooses from that list. Since these callbacks
 * belong to features, each is called behind a catch or Guarded with a default to fall back on.
 */
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceSource.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

// The pointer leads into the registry's own map, so use it at once rather than keep it.
const WorkspaceDefinition* RegisteredWorkspace(VorleMode mode)
{
    if (!FeatureRegistry::IsInitialized())
        return nullptr;
    const auto& workspaces = FeatureRegistry::Host().Workspaces;
    const auto found = workspaces.find(mode);
    return found == workspaces.end() ? nullptr : &found->second;
}

WorkspaceSource::WorkspaceSource(SettingsStore& store, std::function<WorkspaceContext()> context)
    : store_(store), context_(std::move(context))
{
}

bool WorkspaceSource::Allowed(VorleMode mode)
{
    // Quib bypasses the filters, though its definition's own test still applies in Enabled.
    if (mode == VorleMode::Quib || !FeatureRegistry::IsInitialized())
        return true;
    const auto filters = FeatureRegistry::Host().WorkspaceFilters;
    // Every filter has to agree, so a single false hides the mode.
    return std::ranges::all_of(filters, [mode](const auto& filter) {
        bool allowed = true;
        try {
            allowed = filter(mode);
        } catch (...) {
            // A broken rule neither allows nor hides anything.
        }
        return allowed;
    });
}

bool WorkspaceSource::IsEnabled(const WorkspaceDefinition& definition) const
{
    try {
        return !definition.IsEnabled || definition.IsEnabled(store_);
    } catch (...) {
        // A throwing test hides the workspace, the opposite of a throwing filter in Allowed.
        return false;
    }
}

std::vector<VorleMode> WorkspaceSource::Enabled() const
{
    std::vector<VorleMode> enabled;
    for (const VorleMode mode : WorkspaceAvailability::Workspaces) {
        const WorkspaceDefinition* definition = RegisteredWorkspace(mode);
        if (definition && IsEnabled(*definition) && Allowed(mode))
            enabled.push_back(mode);
    }
    // Keeps the list from ever being empty, even before the registry is initialized.
    if (enabled.empty())
        enabled.push_back(VorleMode::Quib);
    return enabled;
}

VorleMode WorkspaceSource::OpeningMode() const
{
    const std::vector<VorleMode> enabled = Enabled();
    if (FeatureRegistry::IsInitialized()) {
        const auto overrides = FeatureRegistry::Host().OpeningOverrides;
        for (const auto& opening : overrides) {
            std::optional<VorleMode> mode;
            Guarded("workspace opening override failed: ", [&] { mode = opening(); });
            // The first override naming an enabled mode wins. If the first names a disabled mode
            // and the second an enabled one, the second is taken; with no match the stored setting
            // decides.
            if (mode && std::ranges::find(enabled, *mode) != enabled.end())
                return *mode;
        }
    }
    return WorkspaceAvailability::OpeningMode(store_.GetValue<QString>("openingWorkspace", QString()), enabled);
}

Size2 WorkspaceSource::ContentSize(VorleMode mode) const
{
    const WorkspaceDefinition* definition = RegisteredWorkspace(mode);
    if (!definition || !definition->Size)
        return FallbackSize;
    Size2 size = FallbackSize;
    const bool sized =
        Guarded("workspace " + NameOf(mode) + " size failed: ", [&] { size = definition->Size(context_()); });
    if (!sized)
        return FallbackSize;
    // A side that is no number is as small as a side may be; the shape cannot be built from it.
    const auto atLeast = [](double side, double minimum) {
        // The finite test has to come first, because std::max(side, minimum) would hand a NaN side
        // straight back. Infinity also becomes the minimum.
        return std::isfinite(side) ? std::max(side, minimum) : minimum;
    };
    return {atLeast(size.Width, MinimumSize.Width), atLeast(size.Height, MinimumSize.Height)};
}

bool WorkspaceSource::UsesTopBar(VorleMode mode) const
{
    const WorkspaceDefinition* definition = RegisteredWorkspace(mode);
    if (!definition || !definition->HasTopBar)
        return false;
    // Stays false when the callback throws, so the workspace then counts as having no top bar.
    bool topBar = false;
    Guarded("workspace " + NameOf(mode) + " top bar failed: ",
            [&] { topBar = definition->HasTopBar(context_()); });
    return topBar;
}

} // namespace VorleQuib
