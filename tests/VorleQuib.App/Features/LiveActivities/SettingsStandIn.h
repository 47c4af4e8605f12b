/*
 * Serves live-activity settings from plain fields, with the battery defaults and the classic
 * indicator style fixed. Writing a field is silent, so a test calls Raise afterwards or uses
 * Switch.
 */
#pragma once

#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"

namespace VorleQuib::Testing {

/// Live-activity settings that a test sets; each change raises Changed.
class SettingsStandIn final : public ILiveActivitySettingsSource {
public:
    LiveActivitiesSettings Activities;
    BluetoothLiveActivitySettings BluetoothOptions;
    DownloadsSettings DownloadOptions;

    LiveActivitiesSettings LiveActivities() const override { return Activities; }
    BatteryLiveActivitySettings Battery() const override { return {}; }
    BluetoothLiveActivitySettings Bluetooth() const override { return BluetoothOptions; }
    DownloadsSettings Downloads() const override { return DownloadOptions; }
    HudIndicatorStyle HudStyle() const override { return HudIndicatorStyle::Classic; }

    // The new settings are stored before the signal, so a listener that reads them back sees the
    // change.
    void Switch(LiveActivity activity, bool on)
    {
        Activities = Activities.With(activity, on);
        emit Changed();
    }
    void Raise() { emit Changed(); }
};

} // namespace VorleQuib::Testing
