#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Time.h"

#include <QObject>

#include <memory>
#include <optional>

namespace VorleQuib {

/// What the system says of its battery, in its own terms.
enum class BatteryState { NotPresent, Discharging, Idle, Charging };
enum class PowerSupplyState { NotPresent, Inadequate, Adequate };

struct BatteryReading {
    BatteryState State = BatteryState::NotPresent;
    /// As the system gives it; not clamped.
    std::int32_t ChargePercent = 0;
    PowerSupplyState Supply = PowerSupplyState::NotPresent;
    /// The system's estimate of the time left on battery; nothing when it has none.
    std::optional<Seconds> DischargeTime;
    /// The batteries' report where the system gives one: charge left and when full in mWh, and the rate at
    /// which they charge in mW.
    std::optional<double> RemainingCapacity;
    std::optional<double> FullCapacity;
    std::optional<double> ChargeRate;

    bool operator==(const BatteryReading&) const = default;
};

/// A reading that failed, with the system's message.
class BatteryError : public Error {
public:
    using Error::Error;
};

/// The battery that powers this computer. Changed is raised on the UI thread when the charge, the battery's
/// state, the power supply or the time left may have changed.
class BatteryMonitor : public QObject {
    Q_OBJECT
public:
    /// Call it on the UI thread. A system without the service still gives a monitor, whose readings fail.
    static std::unique_ptr<BatteryMonitor> Create();

    /// Throws BatteryError when the system cannot be asked.
    virtual BatteryReading Read() const = 0;

signals:
    void Changed();
};

} // namespace VorleQuib
