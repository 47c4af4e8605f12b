#pragma once

#include "VorleQuib.Platform/Battery/BatteryMonitor.h"
#include "VorleQuib.Platform/WinRT/Collections.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"

/// Windows' power manager as its statics' binary interface gives it. Plain declarations, built on every system
/// so that the translation is tested against a double everywhere.
namespace VorleQuib::WinRT {

struct PowerManagerStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("1394825d-62ce-4364-98d5-aa28c7fbd15b");
    static constexpr const char16_t* ClassName = u"Windows.System.Power.PowerManager";

    virtual Hresult get_EnergySaverStatus(std::int32_t* status) = 0;
    virtual Hresult add_EnergySaverStatusChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_EnergySaverStatusChanged(EventToken token) = 0;
    virtual Hresult get_BatteryStatus(std::int32_t* status) = 0;
    virtual Hresult add_BatteryStatusChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_BatteryStatusChanged(EventToken token) = 0;
    virtual Hresult get_PowerSupplyStatus(std::int32_t* status) = 0;
    virtual Hresult add_PowerSupplyStatusChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_PowerSupplyStatusChanged(EventToken token) = 0;
    virtual Hresult get_RemainingChargePercent(std::int32_t* percent) = 0;
    virtual Hresult add_RemainingChargePercentChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_RemainingChargePercentChanged(EventToken token) = 0;
    /// In 100 ns ticks.
    virtual Hresult get_RemainingDischargeTime(std::int64_t* ticks) = 0;
    virtual Hresult add_RemainingDischargeTimeChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_RemainingDischargeTimeChanged(EventToken token) = 0;

protected:
    ~PowerManagerStatics() = default;
};

/// IReference<Int32>: a boxed number that may be missing.
using Int32Reference = Reference<std::int32_t>;

struct BatteryReport : Inspectable {
    static constexpr Guid Iid = MakeGuid("c9858c3a-4e13-420a-a8d0-24f18f395401");
    virtual Hresult get_ChargeRateInMilliwatts(Int32Reference** value) = 0;
    virtual Hresult get_DesignCapacityInMilliwattHours(Int32Reference** value) = 0;
    virtual Hresult get_FullChargeCapacityInMilliwattHours(Int32Reference** value) = 0;
    virtual Hresult get_RemainingCapacityInMilliwattHours(Int32Reference** value) = 0;

protected:
    ~BatteryReport() = default;
};

struct Battery : Inspectable {
    static constexpr Guid Iid = MakeGuid("bc894fc6-0072-47c8-8b5d-614aaa7a437e");
    virtual Hresult get_DeviceId(void** id) = 0;
    virtual Hresult GetReport(BatteryReport** report) = 0;

protected:
    ~Battery() = default;
};

/// Windows.Devices.Power.Battery's statics: the batteries summed up as one.
struct BatteryStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("79cd72b6-9e5e-4452-bea6-dfcd541e597f");
    static constexpr const char16_t* ClassName = u"Windows.Devices.Power.Battery";
    virtual Hresult get_AggregateBattery(Battery** battery) = 0;

protected:
    ~BatteryStatics() = default;
};

} // namespace VorleQuib::WinRT

namespace VorleQuib {

/// A monitor over the power manager's statics: readings from its four properties, Changed from its four events.
/// Empty statics give a monitor whose readings fail with `unavailable`.
/// The aggregate battery's statics, when given, add its report (capacities and charge rate) to each reading
/// of a present battery; a report that cannot be had leaves them out.
std::unique_ptr<BatteryMonitor> PowerManagerMonitor(WinRT::ComPtr<WinRT::PowerManagerStatics> statics,
                                                    const QString& unavailable,
                                                    WinRT::ComPtr<WinRT::BatteryStatics> batteries = {});

} // namespace VorleQuib
