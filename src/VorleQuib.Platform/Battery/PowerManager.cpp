/*
 * Turns the power manager's four properties into a BatteryReading and its four change events into
 * Changed. The constructor subscribes to the events, and each Read asks the statics afresh, so no
 * reading is kept between calls. A failed property call throws BatteryError, while the aggregate
 * battery's report is optional and a failure there only leaves its values empty.
 */
#include "VorleQuib.Platform/Battery/PowerManager.h"

#include "VorleQuib.Platform/WinRT/Events.h"
#include "VorleQuib.Platform/WinRT/Signature.h"

#include <array>

namespace VorleQuib {
namespace {

using namespace WinRT;

/// A value the system returned outside the enumeration counts as the nearest safe one.
BatteryState StateOf(std::int32_t status)
{
    // An unknown status such as 4 becomes NotPresent, and Read then returns without asking for the
    // charge.
    switch (status) {
    case 1: return BatteryState::Discharging;
    case 2: return BatteryState::Idle;
    case 3: return BatteryState::Charging;
    default: return BatteryState::NotPresent;
    }
}

PowerSupplyState SupplyOf(std::int32_t status)
{
    switch (status) {
    case 1: return PowerSupplyState::Inadequate;
    case 2: return PowerSupplyState::Adequate;
    default: return PowerSupplyState::NotPresent;
    }
}

// Read passes its four property calls through here, so the first failure ends it and no
// half-filled reading gets out.
void Check(Hresult result, const char* call)
{
    if (!Succeeded(result))
        throw BatteryError(FailureText(call, result));
}

class PowerManagerBatteryMonitor final : public BatteryMonitor {
public:
    PowerManagerBatteryMonitor(ComPtr<PowerManagerStatics> statics, QString unavailable,
                               ComPtr<BatteryStatics> batteries)
        : statics_(std::move(statics)), unavailable_(std::move(unavailable)), batteries_(std::move(batteries))
    {
        // With no statics there is nothing to subscribe to; Read throws `unavailable_` instead.
        if (!statics_)
            return;
        const Guid handlerIid = Signature::GenericIid(GenericIids::EventHandler, {Signature::Object});
        // The event's arguments are ignored, as the new values come from the next Read.
        const auto raised = [this](const ComPtr<Unknown>&, const ComPtr<Unknown>&) { emit Changed(); };
        using Add = Hresult (PowerManagerStatics::*)(Unknown*, EventToken*);
        using Remove = Hresult (PowerManagerStatics::*)(EventToken);
        // Each add stands with its own remove, because a token is only good for the event that
        // issued it.
        const std::array<std::pair<Add, Remove>, 4> events{{
            {&PowerManagerStatics::add_RemainingChargePercentChanged,
             &PowerManagerStatics::remove_RemainingChargePercentChanged},
            {&PowerManagerStatics::add_BatteryStatusChanged, &PowerManagerStatics::remove_BatteryStatusChanged},
            {&PowerManagerStatics::add_PowerSupplyStatusChanged,
             &PowerManagerStatics::remove_PowerSupplyStatusChanged},
            {&PowerManagerStatics::add_RemainingDischargeTimeChanged,
             &PowerManagerStatics::remove_RemainingDischargeTimeChanged},
        }};
        for (const auto& [add, remove] : events) {
            // The lambdas hold their own copies of the statics and the member pointer, so they do
            // not depend on this loop's variables or on the monitor's members.
            subscriptions_.push_back(EventSink::Subscribe(
                *this, handlerIid,
                [statics = statics_, add](Unknown* handler, EventToken* token) {
                    return (statics.Get()->*add)(handler, token);
                },
                [statics = statics_, remove](EventToken token) { return (statics.Get()->*remove)(token); },
                raised));
        }
    }

    // Ends the subscriptions while the monitor is still whole, as their handler emits through
    // `this`.
    ~PowerManagerBatteryMonitor() override { subscriptions_.clear(); }

    BatteryReading Read() const override
    {
        if (!statics_)
            throw BatteryError(unavailable_);
        std::int32_t status = 0;
        Check(statics_->get_BatteryStatus(&status), "BatteryStatus");
        BatteryReading reading{.State = StateOf(status)};
        // The remaining calls are skipped, so without a battery the charge stays 0 and the supply
        // NotPresent, even if a supply is connected.
        if (reading.State == BatteryState::NotPresent)
            return reading;
        std::int32_t supply = 0;
        std::int64_t ticks = 0;
        Check(statics_->get_RemainingChargePercent(&reading.ChargePercent), "RemainingChargePercent");
        Check(statics_->get_PowerSupplyStatus(&supply), "PowerSupplyStatus");
        Check(statics_->get_RemainingDischargeTime(&ticks), "RemainingDischargeTime");
        reading.Supply = SupplyOf(supply);
        // Ticks of 100 ns become seconds: 72,000,000,000 ticks are 7200 s, or two hours.
        reading.DischargeTime = std::chrono::duration_cast<Seconds>(Ticks(ticks));
        ReadReport(reading);
        return reading;
    }

private:
    void ReadReport(BatteryReading& reading) const
    {
        ComPtr<Battery> battery;
        ComPtr<BatteryReport> report;
        // Each step needs the one before it. Both the result and the pointer are checked, so a
        // call that succeeds with null also ends the report.
        if (!batteries_ || !Succeeded(batteries_->get_AggregateBattery(battery.Put())) || !battery ||
            !Succeeded(battery->GetReport(report.Put())) || !report)
            return;
        using Getter = Hresult (BatteryReport::*)(Int32Reference**);
        // An empty box becomes nothing rather than 0. The numbers are already in mWh and mW, so
        // they are not scaled, and a negative rate stays negative.
        const auto value = [&](Getter getter) -> std::optional<double> {
            ComPtr<Int32Reference> boxed;
            std::int32_t number = 0;
            if (!Succeeded((report.Get()->*getter)(boxed.Put())) || !boxed ||
                !Succeeded(boxed->get_Value(&number)))
                return std::nullopt;
            return double(number);
        };
        reading.RemainingCapacity = value(&BatteryReport::get_RemainingCapacityInMilliwattHours);
        reading.FullCapacity = value(&BatteryReport::get_FullChargeCapacityInMilliwattHours);
        reading.ChargeRate = value(&BatteryReport::get_ChargeRateInMilliwatts);
    }

    ComPtr<PowerManagerStatics> statics_;
    QString unavailable_;
    ComPtr<BatteryStatics> batteries_;
    std::vector<EventSubscription> subscriptions_;
};

} // namespace

std::unique_ptr<BatteryMonitor> PowerManagerMonitor(WinRT::ComPtr<WinRT::PowerManagerStatics> statics,
                                                    const QString& unavailable,
                                                    WinRT::ComPtr<WinRT::BatteryStatics> batteries)
{
    return std::make_unique<PowerManagerBatteryMonitor>(std::move(statics), unavailable, std::move(batteries));
}

} // namespace VorleQuib
