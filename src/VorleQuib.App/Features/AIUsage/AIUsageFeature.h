#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

/// The AI usage meters: their widget, its settings card, the refresh command and the service's start. The
/// agents' settings pane shows the same card, with a title.
class AIUsageFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

} // namespace VorleQuib
