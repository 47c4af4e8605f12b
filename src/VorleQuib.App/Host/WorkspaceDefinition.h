#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace VorleQuib {

class Element;

/// What a feature registers for one workspace of the panel. Views are new elements that the caller takes over.
struct WorkspaceDefinition {
    /// Catalogue key of the workspace title.
    QString TitleKey;
    /// Shown in the navigation dock.
    QString Glyph;
    /// Whether the user has the workspace switched on.
    std::function<bool(SettingsStore&)> IsEnabled = [](SettingsStore&) { return true; };
    /// The content size of the open workspace.
    std::function<Size2(const WorkspaceContext&)> Size;
    std::function<Element*(const WorkspaceContext&)> Create;
    /// Settings keys whose change invalidates the cached view.
    QStringList SettingsKeys;
    /// Beside SettingsKeys, whether a changed settings key (or "@quibRoute") invalidates the cached view;
    /// optional.
    std::function<bool(const QString&)> DependsOn;
    /// Whether the open workspace shows a top bar of its own, so that the pill does not lift its content into
    /// the room above it; optional.
    std::function<bool(const WorkspaceContext&)> HasTopBar;
    /// The badge on the workspace's dock entry; nothing shows none. Optional.
    std::function<std::optional<int>()> Count;
};

} // namespace VorleQuib
