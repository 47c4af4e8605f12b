/*
 * Feeds hand-made data to the functions that interpret what a system reports (process records,
 * registry values, interface states, the routing table), so their results can be checked exactly
 * on any machine. The SystemCounters tests read the real machine instead, where only relations
 * between the values can be checked, and the processor clock's test is skipped where there is no
 * such counter.
 */
#include "VorleQuib.Platform/SystemStats/SystemStats.h"
#include "support/Support.h"

#include <QProcess>

#include <cmath>
#include <cstring>

using namespace VorleQuib;

namespace {

/// One entry of the system's process information in its 64-bit layout, its name stored behind the entries.
void PutEntry(std::vector<std::byte>& buffer, std::size_t at, std::uint32_t next, std::uint64_t pid,
              std::int64_t user, std::int64_t kernel, std::size_t nameAt, const std::u16string& name)
{
    // Copies bytes instead of writing through a typed pointer, since an entry need not be aligned:
    // the third one starts at 188, no multiple of eight.
    const auto put = [&](std::size_t offset, const auto& value) {
        std::memcpy(buffer.data() + at + offset, &value, sizeof value);
    };
    put(0, next);
    put(40, user);
    put(48, kernel);
    // The length is in bytes, not characters: the ten of "chrome.exe" give 20.
    put(56, std::uint16_t(name.size() * 2));
    // The entry holds an address inside this same buffer, so the vector must not grow or be copied
    // between filling and parsing.
    put(64, name.empty() ? std::uintptr_t(0) : reinterpret_cast<std::uintptr_t>(buffer.data() + nameAt));
    put(80, pid);
    std::memcpy(buffer.data() + nameAt, name.data(), name.size() * 2);
}

} // namespace

TEST(ProcessInformation, WalksTheEntriesToTheLast)
{
    std::vector<std::byte> buffer(1024);
    // Each entry's next offset counts from its own start: 0 + 88 leads to 88, 88 + 100 to 188, and
    // the 0 there marks the last.
    PutEntry(buffer, 0, 88, 0, 0, 5, 600, u"");
    PutEntry(buffer, 88, 100, 1234, 300, 200, 640, u"chrome.exe");
    PutEntry(buffer, 188, 0, 99, 1, 1, 700, u"a");
    const std::vector<ProcessTimeRow> rows = ParseProcessInformation(buffer);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].ImageName, "");
    EXPECT_EQ(rows[1].Pid, 1234);
    EXPECT_EQ(rows[1].ImageName, "chrome.exe");
    // User and kernel time together: 300 + 200.
    EXPECT_EQ(rows[1].Time, 500);
    EXPECT_EQ(rows[2].ImageName, "a");
    // An offset that runs past the buffer ends the walk.
    PutEntry(buffer, 188, 5000, 99, 1, 1, 700, u"a");
    // 188 + 5000 lies beyond the 1024 bytes, but the entry that holds the bad offset is still
    // whole and counts as the third.
    EXPECT_EQ(ParseProcessInformation(buffer).size(), 3u);
}

TEST(RegistryNumber, ReadsEachKindOfValue)
{
    const auto bytes = [](std::initializer_list<int> values) {
        std::vector<std::byte> data;
        for (const int value : values)
            data.push_back(std::byte(value));
        return data;
    };
    // The lowest byte comes first, so this is 0xC0000000. It must come out positive, not as a
    // negative 32-bit number.
    EXPECT_EQ(RegistryNumber(4, bytes({0, 0, 0, 0xC0})), 3221225472);
    // Eight bytes with a 1 in each half: 2^32 + 1.
    EXPECT_EQ(RegistryNumber(11, bytes({1, 0, 0, 0, 1, 0, 0, 0})), 4294967297);
    EXPECT_EQ(RegistryNumber(3, bytes({0, 0, 0, 0x80, 0, 0, 0, 0, 9})), 2147483648);
    // Five bytes are too few for a 64-bit number, so the first four are read and the 7 is left
    // out. The two bytes below are too few for either size and give nothing.
    EXPECT_EQ(RegistryNumber(3, bytes({0xFF, 0xFF, 0xFF, 0xFF, 7})), 4294967295);
    EXPECT_EQ(RegistryNumber(3, bytes({1, 2})), std::nullopt);
    EXPECT_EQ(RegistryNumber(1, bytes({1, 2, 3, 4})), std::nullopt);
}

TEST(InterfaceIsUp, CountsAnUnknownStateThatIsSwitchedOnWithALink)
{
    // An "unknown" state is decided by the other columns: bit 0 of the flags means switched on, so
    // 0x1091 passes and 0x1090 does not, and the carrier must be 1 as well. "dormant" stays down
    // even with both.
    const struct {
        const char* operstate;
        const char* flags;
        const char* carrier;
        bool up;
    } cases[] = {
        {"up", "0x1003", "1", true},       {"unknown", "0x1091", "1", true}, {"unknown", "0x1090", "1", false},
        {"unknown", "0x1091", "", false},  {"unknown", "", "1", false},      {"down", "0x1003", "0", false},
        {"dormant", "0x1003", "1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterfaceIsUp(QString(c.operstate), QString(c.flags), QString(c.carrier)), c.up)
            << c.operstate << " " << c.flags << " " << c.carrier;
}

TEST(InterfaceIsSoftware, SkipsTheSystemsOwnLinksButNotPpp)
{
    // Lying under /sys/devices/virtual does not settle it: ppp0 lies there too, and its type 512
    // keeps it in. An interface whose type is not known is still kept when its path leads to real
    // hardware.
    const struct {
        std::optional<std::int64_t> type;
        const char* path;
        bool software;
    } cases[] = {
        {772, "/sys/devices/virtual/net/lo", true},
        {1, "/sys/devices/virtual/net/veth12ab", true},
        {1, "/sys/devices/virtual/net/br0", true},
        {65534, "/sys/devices/virtual/net/wg0", true},
        {768, "/sys/devices/virtual/net/tunl0", true},
        {512, "/sys/devices/virtual/net/ppp0", false},
        {1, "/sys/devices/pci0000:00/0000:00:1f.6/net/eth0", false},
        {std::nullopt, "/sys/devices/pci0000:00/0000:00:14.3/net/wlan0", false},
        {512, "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/net/ppp1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterfaceIsSoftware(c.type, QString(c.path)), c.software) << c.path;
}

TEST(DefaultRouteInterfaces, CountsAPointToPointLinkWithoutAGateway)
{
    const QString table = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
                          "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                          "eth0\t000200C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                          "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
                          "wlan0\t00000000\t010200C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n"
                          "tun0\t0000000A\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";
    // A default route has a zero destination and mask, and bit 0 of its flags set. So eth0's
    // second row and tun0 drop out by their destination, wlan0 by its flags 0002, while ppp0 stays
    // although its gateway is zero.
    EXPECT_EQ(DefaultRouteInterfaces(table), (std::vector<QString>{"eth0", "ppp0"}));
    EXPECT_TRUE(DefaultRouteInterfaces(QString()).empty());
}

TEST(SystemCounters, TellsNoProcessorClockAtTheFirstRead)
{
    const auto counters = SystemCounters::Create();
    try {
        // A first read of 0 means not known yet; the second must come from the same object to give
        // a clock.
        EXPECT_EQ(counters->ProcessorPerformance(), 0);
        EXPECT_GT(counters->ProcessorPerformance(), 0);
    } catch (const CounterUnavailable& error) {
        GTEST_SKIP() << "no processor clock here: " << error.what();
    }
}

TEST(SystemCounters, ReadThisMachine)
{
    const auto counters = SystemCounters::Create();
    const auto times = counters->Times();
    ASSERT_TRUE(times);
    // On a mostly idle machine this holds only if Kernel includes the idle time; without it the
    // sum would fall far below Idle.
    EXPECT_GT(times->Kernel + times->User, times->Idle / 2);
    const auto memory = counters->Memory();
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->Total, memory->Available);
    const auto drive = counters->SystemDrive();
    ASSERT_TRUE(drive);
    EXPECT_GE(drive->Total, drive->Available);
#ifndef _WIN32
    // The share used agrees with df's, which rounds it up to a whole per cent.
    QProcess df;
    df.start(QStringLiteral("df"), {QStringLiteral("--output=pcent"), QStringLiteral("/")});
    ASSERT_TRUE(df.waitForFinished(10000));
    // The first line is df's heading, the second the value, such as "43%"; the sign is chopped off
    // below.
    const QString percent = QString::fromUtf8(df.readAllStandardOutput()).split('\n').value(1).trimmed();
    const double share = 100.0 * double(drive->Total - drive->Available) / double(drive->Total);
    // With 1000 in total and 576 available the share is 42.4, which rounds up to df's 43. The
    // tolerance of one allows for files that change between the two readings.
    EXPECT_NEAR(std::ceil(share), percent.chopped(1).toDouble(), 1.0) << percent.toStdString();
#endif
    const auto processes = counters->Processes();
    ASSERT_TRUE(processes);
    EXPECT_GT(processes->size(), 1u);
    EXPECT_GE(counters->LogicalProcessors(), 1);
    // A machine may have no adapter, so the length of the list is not checked.
    EXPECT_NO_THROW(NetworkAdapters::List());
}
