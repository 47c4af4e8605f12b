/*
 * Checks the classes that turn raw system readings into the figures of the pulse display. The
 * three meters compare a reading with the one before it, so each test keeps a single meter and its
 * calls must stay in order: the first call sets the baseline and gives no figures. PulseHistory
 * collects finished readings and hands them back as series, latest values and rates. The GPU
 * functions hold no state and work on one set of counters at a time.
 */
#include "VorleQuib.Core/Pulse/PulseMeters.h"
#include "support/Support.h"

#include <cmath>

using namespace VorleQuib;

TEST(PulseHistory, KeepsFortyClampedValuesAndTheLastDetails)
{
    PulseHistory history;
    EXPECT_FALSE(history.Latest(PulseMetric::Gpu));
    EXPECT_TRUE(history.Series(PulseMetric::Gpu).empty());

    // Readings 41 to 44 lie above 1.0, so the last one, 44 / 40 = 1.1, comes back clamped to 1.0.
    // Of the 45 values the first 5 drop out, which leaves 5 / 40 at the front. The NaN memory
    // value is not stored at all, so that series stays empty instead of holding zeros. The last
    // index, 44, is even, which leaves the charging flag false.
    for (int i = 0; i < 45; ++i)
        history.Add({.Cpu = i / 40.0, .Ram = std::nan(""), .Battery = 0.5, .IsCharging = i % 2 == 1});
    EXPECT_EQ(history.Series(PulseMetric::Cpu).size(), 40u);
    EXPECT_EQ(history.Series(PulseMetric::Cpu).front(), 5 / 40.0);
    EXPECT_EQ(history.Latest(PulseMetric::Cpu), 1.0);
    EXPECT_TRUE(history.Series(PulseMetric::Ram).empty());
    EXPECT_FALSE(history.IsCharging());

    // A reading without a battery keeps the charging flag; one without details keeps the details.
    history.Add({.Details = PulseDetails{.CpuMhz = 2400}});
    history.Add({.IsCharging = true});
    EXPECT_FALSE(history.IsCharging());
    ASSERT_TRUE(history.Details());
    EXPECT_EQ(history.Details()->CpuMhz, 2400);
}

TEST(PulseHistory, ScalesTheNetworkToItsLargestRecentTotal)
{
    PulseHistory history;
    for (int i = 0; i < 3; ++i)
        history.Add({.Network = NetworkRates{16384, 16384}});
    // Each total is 16384 + 16384 = 32768 and reads as 0.5, so quiet traffic is measured against
    // 65536 and not against its own maximum, which would show it as full.
    EXPECT_EQ(history.Series(PulseMetric::Network), (std::vector{0.5, 0.5, 0.5}));
    history.Add({.Network = NetworkRates{131072, 0}});
    // The new total of 131072 becomes the scale for the whole series, older entries included:
    // 32768 / 131072 = 0.25. An earlier point can therefore change its height when a later reading
    // arrives.
    EXPECT_EQ(history.Series(PulseMetric::Network), (std::vector{0.25, 0.25, 0.25, 1.0}));
    EXPECT_EQ(history.DownloadRate(), 131072);
    EXPECT_EQ(history.UploadRate(), 0);
}

TEST(CpuMeter, GivesTheBusyShareBetweenTwoReadings)
{
    // The arguments are idle, kernel and user time, with idle time contained in kernel time. The
    // second call advances kernel by 70 and user by 30, 100 in all, of which 25 are idle, so 75 /
    // 100 is busy.
    CpuMeter meter;
    EXPECT_FALSE(meter.Next(100, 200, 100));
    // 100 more units of time, 25 of them idle.
    EXPECT_DOUBLE_EQ(*meter.Next(125, 270, 130), 0.75);
    // Time that did not advance gives nothing, and so does busy time that went back.
    EXPECT_FALSE(meter.Next(125, 270, 130));
    // Idle time grows by 375 while the total grows by only 130, so the busy part would be -245.
    // The meter returns nothing rather than a negative share.
    EXPECT_FALSE(meter.Next(500, 400, 130));
}

TEST(NetworkMeter, SumsWhatEachInterfaceMovedPerSecond)
{
    NetworkMeter meter;
    const std::vector<InterfaceCounter> first = {{"eth", 1000, 500}, {"wifi", 0, 0}};
    EXPECT_FALSE(meter.Next(first, 10));
    const std::vector<InterfaceCounter> second = {{"eth", 3000, 1500}, {"wifi", 0, 0}};
    // Two seconds passed: (3000 - 1000) / 2 = 1000 received and (1500 - 500) / 2 = 500 sent.
    EXPECT_EQ(meter.Next(second, 12), (NetworkRates{1000, 500}));
    // A reset counter adds nothing; a new interface adds nothing on its first sight.
    const std::vector<InterfaceCounter> third = {{"eth", 10, 1600}, {"usb", 9999, 9999}};
    // The two directions are judged separately. The received counter of "eth" fell from 3000 to 10
    // and adds 0, while its sent counter still adds 1600 - 1500 = 100.
    EXPECT_EQ(meter.Next(third, 13), (NetworkRates{0, 100}));
    // "wifi" was forgotten while it was missing, so it starts afresh.
    const std::vector<InterfaceCounter> fourth = {{"eth", 10, 1600}, {"usb", 9999, 9999}, {"wifi", 500, 0}};
    EXPECT_EQ(meter.Next(fourth, 14), (NetworkRates{0, 0}));
    // The time is the same as in the call before, so there is no interval to divide by and no
    // rate.
    EXPECT_FALSE(meter.Next(fourth, 14));
}

TEST(NetworkMeter, TellsVirtualInterfacesByTheirWords)
{
    // A match in either text is enough: "docker0" and "tailscale0" come without a description,
    // while "Ethernet 2" is told by its description. The last three rows guard against words that
    // are too broad, since "Ethernet" alone must not mark a physical adapter.
    const struct {
        const char* name;
        const char* description;
        bool isVirtual;
    } cases[] = {
        {"vEthernet (WSL)", "Hyper-V Virtual Ethernet Adapter", true},
        {"VMnet8", "VMware Virtual Ethernet Adapter", true},
        {"wg0", "WireGuard Tunnel", true},
        {"tailscale0", "", true},
        {"Ethernet 2", "TAP-Windows Adapter V9", true},
        {"Bluetooth Network Connection", "Bluetooth Device (Personal Area Network)", true},
        {"docker0", "", true},
        {"Ethernet", "Intel(R) Ethernet Connection I219-V", false},
        {"Wi-Fi", "Intel(R) Wi-Fi 6 AX201 160MHz", false},
        {"wlp2s0", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkMeter::IsVirtualInterface(c.name, c.description), c.isVirtual) << c.name;
}

TEST(GpuUtilization, TakesTheBusiestAdapterOfThe3dEngines)
{
    const QString instance = "pid_1234_luid_0x00000000_0x0000C6A2_phys_0_eng_0_engtype_3D";
    // The adapter is the text between "luid_" and "_eng_", so the engines of one adapter share a
    // key. The end marker has to follow the start marker; otherwise the key is empty, as in the
    // next two checks.
    EXPECT_EQ(GpuUtilization::AdapterOf(instance), "0x00000000_0x0000C6A2_phys_0");
    EXPECT_EQ(GpuUtilization::AdapterOf("eng_0_luid_x"), "");
    EXPECT_EQ(GpuUtilization::AdapterOf("no marker"), "");

    const std::vector<GpuEngineValue> values = {
        {"pid_1_luid_A_phys_0_eng_0_engtype_3D", 70},  {"pid_2_luid_A_phys_0_eng_0_engtype_3D", 50},
        {"pid_3_luid_B_phys_0_eng_0_engtype_3D", 30},  {"pid_3_luid_B_phys_0_eng_1_engtype_VideoDecode", 90},
        {"pid_4_luid_B_phys_0_eng_0_engtype_3D", -20}, {"pid_5_luid_B_phys_0_eng_0_engtype_3D", std::nan("")},
    };
    // Adapter A sums to 70 + 50 = 120 percent over two processes and is capped at 1.0. The NaN on
    // adapter B must not spread into the result.
    EXPECT_DOUBLE_EQ(*GpuUtilization::FromCounters(values), 1.0);
    const std::vector<GpuEngineValue> unmarked = {{"engtype_3D a", 10}, {"engtype_3D b", 15}};
    // Names without an adapter marker share the empty key and are added up: 10 + 15 = 25 percent.
    EXPECT_DOUBLE_EQ(*GpuUtilization::FromCounters(unmarked), 0.25);
    EXPECT_FALSE(GpuUtilization::FromCounters(std::span<const GpuEngineValue>()));
}

TEST(ProcessMeter, SumsProgramsAndSharesOutTheMachine)
{
    // The ".exe" ending goes and the first letter becomes a capital; the other letters stay as
    // they are, as "MsMpEng" shows.
    EXPECT_EQ(ProcessMeter::AppName("chrome.exe"), "Chrome");
    EXPECT_EQ(ProcessMeter::AppName("MsMpEng.exe"), "MsMpEng");
    EXPECT_EQ(ProcessMeter::AppName(".exe"), "");
    EXPECT_EQ(ProcessMeter::AppName("bash"), "Bash");

    ProcessMeter meter;
    const std::vector<ProcessTime> first = {
        {0, "Idle", 0}, {10, "chrome.exe", 0}, {11, "Chrome.exe", 0}, {12, "code.exe", 0}, {13, "old.exe", 0}};
    EXPECT_TRUE(meter.Next(first, 1, 8, 3).empty());
    // 2 s on 8 processors: 160,000,000 units of capacity.
    const std::vector<ProcessTime> second = {{0, "Idle", 900000000},
                                             {10, "chrome.exe", 30000000},
                                             {11, "Chrome.exe", 10000000},
                                             {12, "code.exe", 8000000},
                                             {13, "reused.exe", 50000000}};
    // Both Chrome processes count as one program: (30,000,000 + 10,000,000) / 160,000,000 = 0.25,
    // and Code gets 8,000,000 / 160,000,000 = 0.05. Process 13 has another name than before, so
    // its id was reused and its time has no baseline. Idle is left out despite its large time.
    // That leaves two entries although the limit is three.
    const std::vector<PulseProcess> top = meter.Next(second, 3, 8, 3);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0], (PulseProcess{"Chrome", 0.25}));
    EXPECT_EQ(top[1], (PulseProcess{"Code", 0.05}));
}
