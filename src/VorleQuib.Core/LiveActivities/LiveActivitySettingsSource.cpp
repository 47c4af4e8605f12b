/*
 * Serves the live-activity settings from the store and reports when one of them changes. Each
 * getter reads the store anew and keeps no copy, so a listener handling Changed simply calls the
 * getters again. The signal does not say which key changed. The store is held by reference and
 * must outlive this object.
 */
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"

#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

StoreLiveActivitySettings::StoreLiveActivitySettings(SettingsStore& store) : store_(store)
{
    // Passing this as the context ends the connection when this object is destroyed, so the lambda
    // cannot run on a dead one.
    connect(&store, &SettingsStore::KeyChanged, this, [this](const QString& key) {
        if (WatchedKeys().contains(key))
            emit Changed();
    });
}

const std::set<QString>& StoreLiveActivitySettings::WatchedKeys()
{
    namespace Keys = LiveActivitySettingsKeys;
    // Built once, on first use. A getter reading a further key needs that key here too, or its
    // changes raise no Changed.
    static const std::set<QString> keys{Keys::LiveActivities, Keys::Battery, Keys::Bluetooth, Keys::Downloads,
                                        Keys::HudStyle};
    return keys;
}

LiveActivitiesSettings StoreLiveActivitySettings::LiveActivities() const
{
    return store_.Get<LiveActivitiesSettings>(LiveActivitySettingsKeys::LiveActivities);
}

BatteryLiveActivitySettings StoreLiveActivitySettings::Battery() const
{
    return store_.Get<BatteryLiveActivitySettings>(LiveActivitySettingsKeys::Battery);
}

BluetoothLiveActivitySettings StoreLiveActivitySettings::Bluetooth() const
{
    return store_.Get<BluetoothLiveActivitySettings>(LiveActivitySettingsKeys::Bluetooth);
}

DownloadsSettings StoreLiveActivitySettings::Downloads() const
{
    return store_.Get<DownloadsSettings>(LiveActivitySettingsKeys::Downloads);
}

HudIndicatorStyle StoreLiveActivitySettings::HudStyle() const
{
    // The style is a plain value rather than a record with member defaults, so the fallback is
    // given here.
    return store_.GetValue<HudIndicatorStyle>(LiveActivitySettingsKeys::HudStyle, HudIndicatorStyle::Classic);
}

} // namespace VorleQuib
