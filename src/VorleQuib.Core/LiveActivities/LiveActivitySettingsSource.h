#pragma once

#include "VorleQuib.Core/LiveActivities/BatteryLiveActivitySettings.h"
#include "VorleQuib.Core/LiveActivities/BluetoothLiveActivitySettings.h"
#include "VorleQuib.Core/LiveActivities/DownloadsSettings.h"
#include "VorleQuib.Core/LiveActivities/HudIndicator.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitiesSettings.h"

#include <QObject>

#include <set>

namespace VorleQuib {

class SettingsStore;

/// The settings that the hub and its services read, together. Changed is raised on the UI thread when any of
/// them may have changed.
class ILiveActivitySettingsSource : public QObject {
    Q_OBJECT
public:
    virtual LiveActivitiesSettings LiveActivities() const = 0;
    virtual BatteryLiveActivitySettings Battery() const = 0;
    virtual BluetoothLiveActivitySettings Bluetooth() const = 0;
    virtual DownloadsSettings Downloads() const = 0;
    virtual HudIndicatorStyle HudStyle() const = 0;

signals:
    void Changed();
};

/// Reads the settings document on every access, and follows its keys.
class StoreLiveActivitySettings final : public ILiveActivitySettingsSource {
    Q_OBJECT
public:
    explicit StoreLiveActivitySettings(SettingsStore& store);

    /// Case-sensitive.
    static const std::set<QString>& WatchedKeys();

    LiveActivitiesSettings LiveActivities() const override;
    BatteryLiveActivitySettings Battery() const override;
    BluetoothLiveActivitySettings Bluetooth() const override;
    DownloadsSettings Downloads() const override;
    HudIndicatorStyle HudStyle() const override;

private:
    SettingsStore& store_;
};

/// The defaults, before the hub starts. Never changes.
class InMemoryLiveActivitySettings final : public ILiveActivitySettingsSource {
    Q_OBJECT
public:
    LiveActivitiesSettings LiveActivities() const override { return {}; }
    BatteryLiveActivitySettings Battery() const override { return {}; }
    BluetoothLiveActivitySettings Bluetooth() const override { return {}; }
    DownloadsSettings Downloads() const override { return {}; }
    HudIndicatorStyle HudStyle() const override { return HudIndicatorStyle::Classic; }
};

namespace LiveActivitySettingsKeys {
inline const QString LiveActivities = QStringLiteral("liveActivitiesSettings");
inline const QString Battery = QStringLiteral("batteryLiveActivitySettings");
inline const QString Bluetooth = QStringLiteral("bluetoothLiveActivitySettings");
inline const QString Downloads = QStringLiteral("downloadsSettings");
inline const QString HudStyle = QStringLiteral("hudIndicatorStyle");
} // namespace LiveActivitySettingsKeys

} // namespace VorleQuib
