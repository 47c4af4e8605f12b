#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <functional>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The power widget: its definition with two styles, and its options card.
class PowerFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

} // namespace VorleQuib
