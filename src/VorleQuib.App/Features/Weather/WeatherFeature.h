#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

#include <functional>

namespace VorleQuib {

class Element;
struct SettingsContext;

/// The weather widget of the widget panel, its options and its prefetch at start.
class WeatherFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    static void BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add);
};

} // namespace VorleQuib
