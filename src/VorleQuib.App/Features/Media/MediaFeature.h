#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"

namespace VorleQuib {

struct WidgetContext;

/// Media in the program: applies the media widget settings to the now-playing service and shows the media
/// live activity.
class MediaFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;

    /// How wide the mixer's pills are in a widget: its own width less a margin, never below 90.
    static double PillWidth(const WidgetContext& context);
};

} // namespace VorleQuib
