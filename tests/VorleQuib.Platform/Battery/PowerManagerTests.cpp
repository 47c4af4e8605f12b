/*
 * Drives the Windows battery monitor with hand-written COM objects in place of the system's power
 * manager and aggregate battery. The tests set plain fields on the fakes, read through the monitor
 * and compare the translated values, or raise the events and wait for Changed. The fakes live on
 * the stack and count references without ever deleting themselves. They are declared outside the
 * monitor's block, so that the counts can be checked after the monitor is gone: a count back at 1
 * shows that it released all it took.
 */
#include "VorleQuib.Platform/Battery/PowerManager.h"

#include "VorleQuib.Platform/WinRT/Delegate.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

using namespace VorleQuib;
using namespace VorleQuib::WinRT;

namespace {

/// The power manager's statics as the system plays them: four readings, four events raised from other threads.
class FakePowerManager final : public PowerManagerStatics {
public:
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        // A refused query must also clear the output pointer, as COM requires; the comma
        // expression does both in one return.
        if (iid != PowerManagerStatics::Iid && iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = this;
        // The caller of a successful query owns a reference and will release it.
        AddRef();
        return Results::Ok;
    }
    std::uint32_t AddRef() override { return ++References; }
    std::uint32_t Release() override { return --References; }
    Hresult GetIids(std::uint32_t*, Guid**) override { return Results::Fail; }
    Hresult GetRuntimeClassName(void**) override { return Results::Fail; }
    Hresult GetTrustLevel(std::int32_t*) override { return Results::Fail; }

    Hresult get_EnergySaverStatus(std::int32_t*) override { return Results::Fail; }
    Hresult add_EnergySaverStatusChanged(Unknown*, EventToken*) override { return Results::Fail; }
    Hresult remove_EnergySaverStatusChanged(EventToken) override { return Results::Fail; }
    // The value is written even when `Failure` is an error, so the monitor has to look at the
    // result and not at the value.
    Hresult get_BatteryStatus(std::int32_t* status) override { return *status = Status, Failure; }
    Hresult add_BatteryStatusChanged(Unknown* handler, EventToken* token) override
    {
        // The four events share one table. That works because tokens are unique across all of
        // them, and it lets HandlerCount() cover them together.
        return Add(handler, token);
    }
    Hresult remove_BatteryStatusChanged(EventToken token) override { return Remove(token); }
    Hresult get_PowerSupplyStatus(std::int32_t* status) override { return *status = Supply, Results::Ok; }
    Hresult add_PowerSupplyStatusChanged(Unknown* handler, EventToken* token) override
    {
        return Add(handler, token);
    }
    Hresult remove_PowerSupplyStatusChanged(EventToken token) override { return Remove(token); }
    Hresult get_RemainingChargePercent(std::int32_t* percent) override
    {
        return *percent = Percent, Results::Ok;
    }
    Hresult add_RemainingChargePercentChanged(Unknown* handler, EventToken* token) override
    {
        return Add(handler, token);
    }
    Hresult remove_RemainingChargePercentChanged(EventToken token) override { return Remove(token); }
    Hresult get_RemainingDischargeTime(std::int64_t* ticks) override { return *ticks = Ticks, Results::Ok; }
    Hresult add_RemainingDischargeTimeChanged(Unknown* handler, EventToken* token) override
    {
        return Add(handler, token);
    }
    Hresult remove_RemainingDischargeTimeChanged(EventToken token) override { return Remove(token); }

    /// Raises every event on a thread of the system's.
    void RaiseAll()
    {
        std::vector<Unknown*> handlers;
        {
            // The handlers are copied under the lock and called without it. The mutex is not
            // recursive, so a handler that removed itself during the call would otherwise
            // deadlock.
            const std::scoped_lock lock(lock_);
            for (const auto& [token, handler] : handlers_)
                handlers.push_back(handler);
        }
        // join() holds RaiseAll() back until the handlers have returned, so none of them still
        // runs when the test goes on.
        std::thread([handlers] {
            // The table holds the basic interface only; the cast relies on the handlers being
            // EventCallback objects.
            for (Unknown* handler : handlers)
                static_cast<EventCallback*>(handler)->Invoke(nullptr, nullptr);
        }).join();
    }

    std::size_t HandlerCount()
    {
        const std::scoped_lock lock(lock_);
        return handlers_.size();
    }

    // Starts at 1 for the test's own hold, and is atomic because the monitor may count from
    // another thread than the test's.
    std::atomic<std::uint32_t> References = 1;
    std::int32_t Status = 1, Supply = 0, Percent = 42;
    // Ticks of 100 nanoseconds: 95 minutes are 5700 seconds, or 57,000,000,000 ticks. The LL keeps
    // the product from overflowing a 32-bit int.
    std::int64_t Ticks = 95LL * 60 * 10'000'000;
    Hresult Failure = Results::Ok;

private:
    Hresult Add(Unknown* handler, EventToken* token)
    {
        const std::scoped_lock lock(lock_);
        // An event source holds a reference to each handler until it is removed; Remove() gives
        // this one back.
        handler->AddRef();
        // Counting up first makes the first token 1, so 0 is never a valid one.
        token->Value = ++last_;
        handlers_[last_] = handler;
        return Results::Ok;
    }
    Hresult Remove(EventToken token)
    {
        const std::scoped_lock lock(lock_);
        // A token that is unknown or already removed is ignored and still answers Ok.
        if (const auto found = handlers_.find(token.Value); found != handlers_.end()) {
            found->second->Release();
            handlers_.erase(found);
        }
        return Results::Ok;
    }

    std::mutex lock_;
    std::map<std::int64_t, Unknown*> handlers_;
    std::int64_t last_ = 0;
};

/// The parts of the binary interface that only hand out values: reference counting and nothing else.
template <class Interface>
class Plain : public Interface {
public:
    Hresult QueryInterface(const Guid&, void** object) override
    {
        return *object = nullptr, Results::NoInterface;
    }
    std::uint32_t AddRef() override { return ++References; }
    std::uint32_t Release() override { return --References; }
    Hresult GetIids(std::uint32_t*, Guid**) override { return Results::Fail; }
    Hresult GetRuntimeClassName(void**) override { return Results::Fail; }
    Hresult GetTrustLevel(std::int32_t*) override { return Results::Fail; }

    std::uint32_t References = 1;

protected:
    // Protected and not virtual, so no one can delete a fake through this base. The final classes
    // below are plain members or locals.
    ~Plain() = default;
};

class FakeNumber final : public Plain<Int32Reference> {
public:
    explicit FakeNumber(std::int32_t value) : value_(value) {}
    Hresult get_Value(std::int32_t* value) override { return *value = value_, Results::Ok; }

private:
    std::int32_t value_;
};

/// The aggregate battery's report: 40 000 of 50 000 mWh, charging at 20 000 mW, or no rate at all.
class FakeBatteries final : public Plain<BatteryStatics> {
public:
    class Report final : public Plain<BatteryReport> {
    public:
        Hresult get_ChargeRateInMilliwatts(Int32Reference** value) override
        {
            // Ok with a null pointer stands for a value that the battery does not report, which is
            // different from a failed call.
            return Give(HasRate ? &rate_ : nullptr, value);
        }
        Hresult get_DesignCapacityInMilliwattHours(Int32Reference** value) override
        {
            return Give(nullptr, value);
        }
        Hresult get_FullChargeCapacityInMilliwattHours(Int32Reference** value) override
        {
            return Give(&full_, value);
        }
        Hresult get_RemainingCapacityInMilliwattHours(Int32Reference** value) override
        {
            return Give(&remaining_, value);
        }
        bool HasRate = true;

    private:
        static Hresult Give(FakeNumber* number, Int32Reference** value)
        {
            // The caller releases what it is given, so a reference is added for it first. With no
            // number there is nothing to count and the output becomes null.
            if (number)
                number->AddRef();
            *value = number;
            return Results::Ok;
        }
        FakeNumber rate_{20000}, full_{50000}, remaining_{40000};
    };
    class Aggregate final : public Plain<Battery> {
    public:
        Hresult get_DeviceId(void**) override { return Results::Fail; }
        Hresult GetReport(BatteryReport** report) override
        {
            // The report is a member of the owner and is handed out again on each call, so only
            // its count changes.
            return Owner->report.AddRef(), *report = &Owner->report, Results::Ok;
        }
        FakeBatteries* Owner = nullptr;
    };

    // The aggregate reaches the report through this pointer, which must be set before the first
    // GetReport().
    FakeBatteries() { aggregate.Owner = this; }
    Hresult get_AggregateBattery(Battery** battery) override
    {
        return aggregate.AddRef(), *battery = &aggregate, Results::Ok;
    }

    Report report;
    Aggregate aggregate;
};

} // namespace

TEST(PowerManagerMonitor, AddsTheAggregateBatterysReport)
{
    FakePowerManager system;
    FakeBatteries batteries;
    {
        // Share() leaves the test its own reference to each fake, and the monitor releases just
        // the ones it took.
        auto monitor = PowerManagerMonitor(ComPtr<PowerManagerStatics>::Share(&system), "unused",
                                           ComPtr<BatteryStatics>::Share(&batteries));
        // 3 is the system's value for charging. The fake starts with 1, discharging.
        system.Status = 3;
        const BatteryReading reading = monitor->Read();
        EXPECT_EQ(reading.RemainingCapacity, 40000);
        EXPECT_EQ(reading.FullCapacity, 50000);
        EXPECT_EQ(reading.ChargeRate, 20000);
        batteries.report.HasRate = false;
        EXPECT_EQ(monitor->Read().ChargeRate, std::nullopt) << "a report without a rate";
        system.Status = 0;
        // The fakes still offer 42 percent, a discharge time and both capacities; status 0 must
        // make the monitor drop them all.
        EXPECT_EQ(monitor->Read(), BatteryReading{}) << "no battery, no report";
    }
    EXPECT_EQ(batteries.References, 1u);
    EXPECT_EQ(batteries.aggregate.References, 1u);
    EXPECT_EQ(batteries.report.References, 1u);
}

TEST(PowerManagerMonitor, TranslatesTheFourReadingsAndTheirEvents)
{
    FakePowerManager system;
    {
        auto monitor = PowerManagerMonitor(ComPtr<PowerManagerStatics>::Share(&system), "unused");
        // One handler for each of the four events is in place as soon as the monitor exists,
        // before any reading.
        EXPECT_EQ(system.HandlerCount(), 4u);
        EXPECT_EQ(monitor->Read(), (BatteryReading{.State = BatteryState::Discharging,
                                                   .ChargePercent = 42,
                                                   .Supply = PowerSupplyState::NotPresent,
                                                   .DischargeTime = Seconds(95 * 60)}));
        system.Status = 3;
        system.Supply = 2;
        EXPECT_EQ(monitor->Read().State, BatteryState::Charging);
        EXPECT_EQ(monitor->Read().Supply, PowerSupplyState::Adequate);
        system.Status = 0;
        EXPECT_EQ(monitor->Read(), BatteryReading{}) << "no battery";

        int changes = 0;
        // Connected without a context object, the lambda runs on whichever thread emits Changed.
        // The plain int is sound only because the monitor passes the events on to this thread,
        // where WaitUntil() lets them in.
        QObject::connect(monitor.get(), &BatteryMonitor::Changed, [&] { ++changes; });
        system.RaiseAll();
        ASSERT_TRUE(WaitUntil([&] { return changes == 4; })) << "on the UI thread";

        // Only the status call fails now. The other three would still succeed, but one failed part
        // makes the whole reading throw.
        system.Failure = Results::Fail;
        EXPECT_THROW(monitor->Read(), BatteryError);
    }
    EXPECT_EQ(system.HandlerCount(), 0u) << "handlers removed with the monitor";
    EXPECT_EQ(system.References, 1u);
}

TEST(PowerManagerMonitor, FailsEachReadingWithoutThePowerManager)
{
    // The empty pointer stands for statics that could not be had. Creating the monitor must still
    // work, and the given message comes back from Read().
    const auto monitor = PowerManagerMonitor({}, "the power manager is unavailable: 0x80040154");
    try {
        monitor->Read();
        ADD_FAILURE();
    } catch (const BatteryError& error) {
        EXPECT_STREQ(error.what(), "the power manager is unavailable: 0x80040154");
    }
}
