#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

/// The workspace shortcuts: starts and stops the hotkey service with the other features and offers the
/// settings pane of the keyboard shortcuts.
class KeyboardShortcutsFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

} // namespace VorleQuib
