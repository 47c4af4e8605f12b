#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

/// Wires the live-activity hub into the program: started with the other features, a closed layer for every
/// overlay window, and the settings panes of live activities and downloads.
class LiveActivitiesFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

} // namespace VorleQuib
