#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

/// The widget panel: the widgets workspace, its edit entry in the overlay's menu, the gallery built ahead
/// for each new window, and its page of the settings window.
class QuibFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

} // namespace VorleQuib
