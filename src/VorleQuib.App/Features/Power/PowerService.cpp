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
    emit Updated();
    RefreshMode(std::nullopt);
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

void PowerService::SetMode(PowerMode mode)
{
    RefreshMode(mode);
}

// The system's answers can take seconds (a bus call on Linux), so they are asked for on the pool. Only the
// answer to the latest request is shown: a read that a tap overtook would show the mode before it. A plain read
// waits out a set in flight, as it could run before the set and so show the mode the tap replaced, while the
// set's own answer reads the mode after it.
void PowerService::RefreshMode(std::optional<PowerMode> wanted)
{
    if (!wanted && (modesMissing_ || modeSets_ > 0))
        return;
    if (wanted)
        ++modeSets_;
    const std::uint64_t request = ++modeRequest_;
    struct Answer {
        std::uint32_t SetCode = 0;
        bool SetMissing = false;
        std::optional<Guid> Scheme;
        std::optional<QString> Missing;
    };
    const bool read = !modesMissing_;
    RunInBackground(
        *this,
        [set = sources_.SetScheme, effective = sources_.EffectiveScheme, wanted, read] {
            Answer answer;
            if (wanted) {
                try {
                    answer.SetCode = set(PowerModes::Overlay(*wanted));
                } catch (const PowerModesMissing&) {
                    answer.SetMissing = true;
                }
            }
            if (read && !answer.SetMissing) {
                try {
                    answer.Scheme = effective();
                } catch (const PowerModesMissing& error) {
                    answer.Missing = QString::fromUtf8(error.what());
                }
            }
            return answer;
        },
        [this, wanted, request](Answer answer) {
            if (wanted)
                --modeSets_;
            if (wanted && answer.SetCode != 0)
                Log::Info("power: cannot set mode {0}: error {1}", NameOf(*wanted), answer.SetCode);
            if (answer.SetMissing)
                modesMissing_ = true;
            if (answer.Missing && !modesMissing_) {
                modesMissing_ = true;
                Log::Info("power: power modes unavailable: {0}", *answer.Missing);
            }
            // A refresh's answer that comes once the last widget has gone is not shown, as no refresh runs
            // then.
            if (request != modeRequest_ || (!wanted && activations_ == 0))
                return;
            mode_ = !modesMissing_ && answer.Scheme ? std::optional(PowerModes::FromOverlay(*answer.Scheme))
                                                    : std::nullopt;
            emit Updated();
        });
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
            devices_ = PowerFormat::Devices(entries.value_or(std::vector<DeviceBatteryEntry>()),
                                            [](const QString& line) { Log::Info(line); });
            emit Updated();
        },
        [this](const QString& message) {
            devicesBusy_ = false;
            Log::Info("power: device read failed: {0}", message);
        },
        [](const QString& line) { Log::Info(line); });
}

} // namespace VorleQuib
