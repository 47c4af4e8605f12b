#pragma once

#include "VorleQuib.Platform/Battery/BatteryMonitor.h"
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

} // namespace VorleQuib::WinRT

namespace VorleQuib {

/// A monitor over the power manager's statics: readings from its four properties, Changed from its four events.
/// Empty statics give a monitor whose readings fail with `unavailable`.
std::unique_ptr<BatteryMonitor> PowerManagerMonitor(WinRT::ComPtr<WinRT::PowerManagerStatics> statics,
                                                    const QString& unavailable);

} // namespace VorleQuib
