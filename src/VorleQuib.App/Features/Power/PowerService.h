#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Power/PowerRecords.h"
#include "VorleQuib.Platform/Battery/BatteryMonitor.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

class BluetoothDevices;

/// What the service asks of the system; replaced in tests. The power-mode functions run on the pool.
struct PowerSources {
    std::function<std::unique_ptr<BatteryMonitor>()> Battery;
    std::function<std::unique_ptr<BluetoothDevices>()> Devices;
    /// Throws PowerModesMissing.
    std::function<std::optional<Guid>()> EffectiveScheme;
    /// 0 or the system's error code. Throws PowerModesMissing.
    std::function<std::uint32_t(const Guid&)> SetScheme;
    std::function<QDateTime()> Now;

    static PowerSources System();
};

/// The computer's battery, the peripherals' batteries and the power mode while at least one power widget is
/// visible: a refresh at once, on every change the system reports and every 20 s, the devices at most once a
/// minute. UI thread only.
class PowerService : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds RefreshInterval{20};
    static constexpr Seconds DeviceInterval{60};

    static PowerService& Instance();
    explicit PowerService(PowerSources sources);
    ~PowerService() override;

    void Activate();
    void Deactivate();
    /// Asks the system for the mode, then shows what it applied; Updated follows once the system answered.
    void SetMode(PowerMode mode);

    const std::optional<SystemBattery>& Battery() const { return battery_; }
    const std::vector<PowerDevice>& Devices() const { return devices_; }
    /// Nothing where the mode cannot be read or set.
    std::optional<PowerMode> Mode() const { return mode_; }
    int Activations() const { return activations_; }

    /// Nothing without a battery.
    static std::optional<SystemBattery> BatteryOf(const BatteryReading& reading);

signals:
    void Updated();

private:
    void Refresh();
    std::optional<SystemBattery> ReadBattery();
    /// Sets the wanted mode first, if any, then reads the effective one; both on the pool.
    void RefreshMode(std::optional<PowerMode> wanted);
    void RefreshDevices();

    PowerSources sources_;
    std::unique_ptr<BatteryMonitor> monitor_;
    std::unique_ptr<BluetoothDevices> bluetooth_;
    std::unique_ptr<Timer> timer_;
    QMetaObject::Connection changed_;
    std::optional<SystemBattery> battery_;
    std::vector<PowerDevice> devices_;
    std::optional<PowerMode> mode_;
    int activations_ = 0;
    std::uint64_t modeRequest_ = 0;
    /// The taps whose answers are still to come.
    int modeSets_ = 0;
    bool devicesBusy_ = false;
    bool modesMissing_ = false;
    QDateTime lastDeviceRead_;
};

} // namespace VorleQuib
