#include "VorleQuib.App/Features/Power/PowerService.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"
#include "VorleQuib.Platform/PowerMode/PowerOverlay.h"

#include <algorithm>

namespace VorleQuib {

PowerSources PowerSources::System()
{
    return {
        .Battery = [] { return BatteryMonitor::Create(); },
        .Devices = [] { return BluetoothDevices::Create(); },
        .EffectiveScheme = [] { return PowerOverlay::Effective(); },
        .SetScheme = [](const Guid& scheme) { return PowerOverlay::SetActive(scheme); },
        .Now = [] { return QDateTime::currentDateTimeUtc(); },
    };
}

PowerService& PowerService::Instance()
{
    static PowerService* service = new PowerService(PowerSources::System());
    return *service;
}

PowerService::PowerService(PowerSources sources) : sources_(std::move(sources)) {}

PowerService::~PowerService() = default;

void PowerService::Activate()
{
    if (activations_++ > 0)
        return;
    if (!monitor_)
        monitor_ = sources_.Battery();
    // The system's reports of a change arrive on the UI thread already; each asks for a refresh there.
    changed_ =
        connect(monitor_.get(), &BatteryMonitor::Changed, this, [this] { Post(*this, [this] { Refresh(); }); });
    if (!timer_)
        timer_ = std::make_unique<Timer>();
    timer_->Repeat(RefreshInterval, [this] { Refresh(); });
    Refresh();
}

void PowerService::Deactivate()
{
    activations_ = std::max(0, activations_ - 1);
    if (activations_ > 0)
        return;
    disconnect(changed_);
    if (timer_)
        timer_->Stop();
}

void PowerService::Refresh()
{
    if (activations_ == 0)
        return;
    battery_ = ReadBattery();
    mode_ = ReadMode();
    emit Updated();
    const QDateTime now = sources_.Now();
    if (!lastDeviceRead_.isValid() || lastDeviceRead_.secsTo(now) >= DeviceInterval.count() ||
        now < lastDeviceRead_)
        RefreshDevices();
}

std::optional<SystemBattery> PowerService::BatteryOf(const BatteryReading& reading)
{
    if (reading.State == BatteryState::NotPresent)
        return std::nullopt;
    SystemBattery battery;
    battery.Level = std::clamp(reading.ChargePercent, 0, 100) / 100.0;
    battery.PluggedIn = reading.Supply != PowerSupplyState::NotPresent;
    battery.Charging = reading.State == BatteryState::Charging;
    if (battery.PluggedIn && battery.Charging) {
        battery.Minutes =
            PowerFormat::MinutesToFull(reading.RemainingCapacity, reading.FullCapacity, reading.ChargeRate);
    } else if (!battery.PluggedIn && reading.DischargeTime) {
        const double minutes = reading.DischargeTime->count() / 60;
        if (minutes > 0 && minutes < 2 * 24 * 60)
            battery.Minutes = int(minutes);
    }
    return battery;
}

std::optional<SystemBattery> PowerService::ReadBattery()
{
    try {
        return BatteryOf(monitor_->Read());
    } catch (const std::exception& error) {
        Log::Info("power: battery read failed: {0}", error.what());
        return std::nullopt;
    }
}

std::optional<PowerMode> PowerService::ReadMode()
{
    if (modesMissing_)
        return std::nullopt;
    try {
        const std::optional<Guid> scheme = sources_.EffectiveScheme();
        return scheme ? std::optional(PowerModes::FromOverlay(*scheme)) : std::nullopt;
    } catch (const PowerModesMissing& error) {
        modesMissing_ = true;
        Log::Info("power: power modes unavailable: {0}", error.what());
        return std::nullopt;
    }
}

void PowerService::SetMode(PowerMode mode)
{
    try {
        if (const std::uint32_t code = sources_.SetScheme(PowerModes::Overlay(mode)))
            Log::Info("power: cannot set mode {0}: error {1}", NameOf(mode), code);
    } catch (const PowerModesMissing&) {
        modesMissing_ = true;
    }
    mode_ = ReadMode();
    emit Updated();
}

void PowerService::RefreshDevices()
{
    if (devicesBusy_)
        return;
    devicesBusy_ = true;
    // Before any waiting, so that a failed read is not tried again for a minute either.
    lastDeviceRead_ = sources_.Now();
    if (!bluetooth_)
        bluetooth_ = sources_.Devices();
    bluetooth_->ReadDeviceBatteries(
        *this,
        [this](std::optional<std::vector<DeviceBatteryEntry>> entries) {
            devicesBusy_ = false;
            std::vector<PowerDeviceRow> rows;
            for (const DeviceBatteryEntry& entry : entries.value_or(std::vector<DeviceBatteryEntry>())) {
                rows.push_back({entry.Id, entry.Name, entry.Level, entry.LevelIsInteger, entry.Container,
                                entry.ContainerName, entry.ContainerConnected, entry.ContainerFailure});
            }
            devices_ = PowerFormat::Devices(rows, [](const QString& line) { Log::Info(line); });
            emit Updated();
        },
        [this](const QString& message) {
            devicesBusy_ = false;
            Log::Info("power: device read failed: {0}", message);
        },
        [](const QString& line) { Log::Info(line); });
}

} // namespace VorleQuib
