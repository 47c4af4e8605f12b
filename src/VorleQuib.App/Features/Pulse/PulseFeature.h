#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <functional>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The statistics widget: its definition with four styles, and its options card.
class PulseFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

} // namespace VorleQuib
