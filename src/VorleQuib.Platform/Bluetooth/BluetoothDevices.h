#pragma once

#include "VorleQuib.Core/Basics/DeviceBatteryEntry.h"
#include "VorleQuib.Core/Basics/Guid.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace VorleQuib {

/// Paired devices are watched apart for the two kinds of Bluetooth: one device can show up under both.
enum class BluetoothTransport { Classic, LowEnergy };

/// What one report of a watcher says about a paired device. A member that is absent was not in the report.
struct BluetoothDeviceReport {
    /// The system's id of the device under this transport.
    QString Id;
    QString Name;
    std::optional<QString> Address;
    std::optional<bool> IsConnected;
    /// The physical device that the system's several ids of one device belong to.
    std::optional<Guid> ContainerId;
};

enum class BluetoothWatcherStatus { Created, Started, EnumerationCompleted, Stopping, Stopped, Aborted };

/// Why the system could not do what was asked; the message is the system's.
class BluetoothError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Watches the paired devices of one transport. It reports those already paired first, then says that the
/// first enumeration is complete, then reports changes. Events are raised on the UI thread.
class BluetoothDeviceWatcher : public QObject {
    Q_OBJECT
public:
    /// Throws BluetoothError.
    virtual void Start() = 0;
    /// Throws BluetoothError; nothing is raised afterwards.
    virtual void Stop() = 0;
    virtual BluetoothWatcherStatus Status() const = 0;

signals:
    void Added(const BluetoothDeviceReport& report);
    void Updated(const BluetoothDeviceReport& report);
    void Removed(const QString& id);
    void EnumerationCompleted();
};

/// The system's paired Bluetooth devices. Answers come on the UI thread, on a later turn, and not at all once
/// their owner is gone; a failure brings the system's message.
class BluetoothDevices {
public:
    using Failed = std::function<void(const QString& message)>;
    template <class T>
    using Done = std::function<void(std::optional<T>)>;

    static std::unique_ptr<BluetoothDevices> Create();
    virtual ~BluetoothDevices() = default;

    /// Throws BluetoothError when the system has no Bluetooth to watch.
    virtual std::unique_ptr<BluetoothDeviceWatcher> CreateWatcher(BluetoothTransport transport) = 0;

    /// The class of device of a classic device; nothing when the device cannot be opened.
    virtual void ReadClassOfDevice(QObject& owner, const QString& id, Done<std::uint32_t> done,
                                   Failed failed) = 0;
    /// The first byte of the published Battery Level characteristic of a Low Energy device's Battery Service,
    /// read from the device itself; nothing when it has none.
    virtual void ReadGattBatteryLevel(QObject& owner, const QString& id, Done<std::uint8_t> done,
                                      Failed failed) = 0;
    /// The battery level that the system keeps for any device of the container; nothing when none has one.
    /// Values that are not whole numbers in range are passed over.
    virtual void ReadContainerBatteryLevel(QObject& owner, const Guid& containerId, Done<std::int64_t> done,
                                           Failed failed) = 0;
    /// The present devices that report a battery level, each with its container looked up, in the system's
    /// order. `logged` receives what is worth a log line on the way.
    virtual void ReadDeviceBatteries(QObject& owner, Done<std::vector<DeviceBatteryEntry>> done, Failed failed,
                                     std::function<void(const QString&)> logged) = 0;
};

} // namespace VorleQuib
