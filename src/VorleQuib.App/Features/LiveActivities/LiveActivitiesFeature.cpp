/*
 * Hooks the live-activity hub into the feature host by filling its callbacks; nothing runs until
 * the host calls them. Starting, stopping, layers and panes each go through their own callback.
 */
#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesFeature.h"

#include "VorleQuib.App/Features/LiveActivities/LiveActivitiesPanes.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityLayer.h"
#include "VorleQuib.App/Host/FeatureHost.h"

namespace VorleQuib {

void LiveActivitiesFeature::Register(FeatureHost& host)
{
    // Captures a reference to the host's settings store, so the store has to outlive this
    // callback.
    host.Started.push_back([&settings = host.Settings] {
        LiveActivityCenter::Instance().Start(std::make_unique<StoreLiveActivitySettings>(settings));
    });
    host.Stopped.push_back([] { LiveActivityCenter::Instance().Stop(); });
    host.ClosedLayer = [](IVorleHost& window) -> IClosedLayer* {
        return LiveActivityCenter::Instance().CreateLayer(window);
    };
    // The host hands back the interface type; a layer of another class makes the cast null and is
    // left alone.
    host.ClosedLayerRemoved = [](IClosedLayer& layer) {
        if (auto* own = dynamic_cast<LiveActivityLayer*>(&layer))
            LiveActivityCenter::Instance().RemoveLayer(*own);
    };
    host.Panes[SettingsSection::LiveActivities] = [](const SettingsContext& context) {
        return LiveActivitiesPanes::LiveActivities(context);
    };
    host.Panes[SettingsSection::Downloads] = [](const SettingsContext& context) {
        return LiveActivitiesPanes::Downloads(context);
    };
}

} // namespace VorleQuib
