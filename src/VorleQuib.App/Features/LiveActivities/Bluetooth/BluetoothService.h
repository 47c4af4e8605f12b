#pragma once

#include "VorleQuib.Core/Bluetooth/BluetoothDevice.h"
#include "VorleQuib.Core/LiveActivities/ActiveLiveActivities.h"
#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

/// Announces paired Bluetooth devices as they connect and disconnect, as the Bluetooth activity, and then fills
/// in the battery level and, for a classic device, the kind that its class of device tells. Changed is raised
/// whenever the current device or its phase changes. UI thread only.
class BluetoothService : public QObject {
    Q_OBJECT
public:
    /// How long after a connection the details are read: the device tells its battery only once it settled.
    static constexpr Seconds DetailsDelay{1.5};

    BluetoothService(std::unique_ptr<BluetoothDevices> devices, ActiveLiveActivities& active,
                     const ILiveActivitySettingsSource& settings, std::function<double()> clock);
    ~BluetoothService() override;

    /// Once; follows the settings from then on.
    void Start();
    void Stop();
    /// Watches while the activity and its notifications are on, else stops watching.
    void ApplySettings();
    bool IsWanted() const;

    /// The device shown now; it stays after its announcement is gone, until the next one or a stop.
    const std::optional<BluetoothDeviceSnapshot>& Current() const { return current_; }
    ActivityPhase Phase() const { return phase_.Phase(); }
    bool IsWatching() const { return !watchers_.empty(); }

signals:
    void Changed();

private:
    struct Entry {
        QString Id;
        QString Name;
        QString Address;
        bool IsLowEnergy = false;
        bool IsConnected = false;
        std::optional<Guid> ContainerId;
    };

    void StartWatching();
    void StopWatching();
    void AddWatcher(BluetoothTransport transport);
    void Upsert(const BluetoothDeviceReport& report, bool named, bool lowEnergy);
    void Present(const Entry& entry, bool connected);
    void OnPhaseChanged();
    void RefreshDetails(const Entry& entry, const QString& snapshotId);

    std::unique_ptr<BluetoothDevices> devices_;
    ActiveLiveActivities& active_;
    const ILiveActivitySettingsSource& settings_;
    std::function<double()> clock_;
    PhaseClock phase_;
    BluetoothNotificationGate gate_;
    std::map<QString, Entry> entries_;
    std::vector<std::unique_ptr<BluetoothDeviceWatcher>> watchers_;
    std::optional<BluetoothDeviceSnapshot> current_;
    /// The last connection that had a battery reading, so that a device that comes back shows it at once.
    std::optional<BluetoothDeviceSnapshot> lastReading_;
    int pendingEnumerations_ = 0;
    std::uint64_t generation_ = 0;
    bool started_ = false;
    QMetaObject::Connection settingsChanged_;
    /// Parent of the detail reads in flight, which go with it when watching stops.
    std::unique_ptr<QObject> reads_;
};

} // namespace VorleQuib
