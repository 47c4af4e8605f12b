#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

/// Self-update in the program: the About section, the commands "updates.show" and "updates.check", and the
/// start and stop of the update service and its live activity.
class UpdatesFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

} // namespace VorleQuib
