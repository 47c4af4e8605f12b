#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

/// The overlay's glass look is drawn by the overlay window itself; this module keeps its place in the order
/// of the features and registers nothing.
class GlassFeature final : public IFeatureModule {
public:
    void Register(FeatureHost&) override {}
};

} // namespace VorleQuib
