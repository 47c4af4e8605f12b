#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <functional>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The network widget: its definition with two styles, and its options card.
class NetworkFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

} // namespace VorleQuib
