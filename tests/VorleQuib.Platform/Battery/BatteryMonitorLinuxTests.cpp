#include "VorleQuib.Platform/Battery/BatteryMonitor.h"

#include "support/Support.h"
#include "support/UPowerDouble.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(BatteryMonitor, ReadsThePowerDaemonAndHearsItsChanges)
{
    UPowerDouble upower;
    const auto monitor = BatteryMonitor::Create();
    int changes = 0;
    QObject::connect(monitor.get(), &BatteryMonitor::Changed, [&] { ++changes; });

    EXPECT_EQ(monitor->Read().State, BatteryState::NotPresent) << "a desktop without a battery";

    upower.SetOnBattery(true);
    // The fractional 15.4 percent reads as 15, state 2 is UPower's discharging, and 5400 is the
    // time to empty in seconds.
    upower.SetBattery(15.4, 2, 5400);
    ASSERT_TRUE(WaitUntil([&] { return monitor->Read().ChargePercent == 15; }));
    EXPECT_EQ(monitor->Read(), (BatteryReading{.State = BatteryState::Discharging,
                                               .ChargePercent = 15,
                                               .Supply = PowerSupplyState::NotPresent,
                                               .DischargeTime = Seconds(5400)}));
    ASSERT_TRUE(WaitUntil([&] { return changes >= 5; })) << changes;

    // The count so far is the baseline: the three property changes below must each raise a signal
    // of their own.
    const int before = changes;
    upower.SetOnBattery(false);
    upower.SetDevice("State", "uint32:1");
    upower.SetDevice("TimeToEmpty", "int64:0");
    ASSERT_TRUE(WaitUntil([&] { return changes >= before + 3; })) << "the daemon's own change too";
    const BatteryReading charging = monitor->Read();
    EXPECT_EQ(charging.State, BatteryState::Charging);
    EXPECT_EQ(charging.Supply, PowerSupplyState::Adequate);
    // UPower reports an unknown time as 0, which must become a missing value and not a time of
    // zero seconds.
    EXPECT_FALSE(charging.DischargeTime);
    EXPECT_FALSE(charging.ChargeRate) << "a rate of 0 is one that the daemon does not know";

    // The report behind the time until full, in mWh and mW.
    upower.SetDevice("Energy", "double:40");
    upower.SetDevice("EnergyFull", "double:50");
    upower.SetDevice("EnergyRate", "double:20");
    // UPower counts in Wh and W, so 20 W becomes 20000 mW. The rate is set last, so once it is
    // seen the two energies before it have arrived as well.
    ASSERT_TRUE(WaitUntil([&] { return monitor->Read().ChargeRate == 20000; }));
    EXPECT_EQ(monitor->Read().RemainingCapacity, 40000);
    EXPECT_EQ(monitor->Read().FullCapacity, 50000);

    upower.SetDevice("State", "uint32:4");
    ASSERT_TRUE(WaitUntil([&] { return monitor->Read().State == BatteryState::Idle; })) << "fully charged";
}

TEST(BatteryMonitor, SaysWhyWithoutAPowerDaemon)
{
    const auto monitor = BatteryMonitor::Create();
    QString why;
    // The answer comes later; the reading fails once it is in.
    EXPECT_TRUE(WaitUntil([&] {
        // Reading without an error means that the answer is still outstanding, so false keeps the
        // polling going.
        try {
            monitor->Read();
            return false;
        } catch (const BatteryError& error) {
            why = error.what();
            return true;
        }
    }));
    EXPECT_FALSE(why.isEmpty());
}
