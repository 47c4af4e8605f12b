#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

/// Media in the program: applies the media widget settings to the now-playing service and shows the media
/// live activity.
class MediaFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

} // namespace VorleQuib
