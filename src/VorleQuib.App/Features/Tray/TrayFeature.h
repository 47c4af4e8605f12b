#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Host/ViewContexts.h"

#include <vector>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The file tray and its drop area: the Tray and Dragging workspaces, the tray widget, the tray's settings
/// pane, the tray service's start and stop, and every overlay window's drop targets.
class TrayFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    static Size2 ContentSize(const WorkspaceContext& context);
    static std::vector<Element*> TrayPane(const SettingsContext& context);
};

} // namespace VorleQuib
