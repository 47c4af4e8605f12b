// The kernel's own files: /proc for times, memory, disks and processes, /sys for adapters, power supplies,
// processor clocks and the graphics driver's figures (which only some drivers publish).

#include "VorleQuib.Platform/SystemStats/SystemStats.h"

#include "VorleQuib.Core/Basics/Time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <map>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace VorleQuib {

namespace {

// Nothing only when the file cannot be opened; an empty file gives an empty array.
std::optional<QByteArray> ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Files of /proc and /sys report no size: read until the end.
    return file.readAll();
}

// Nothing when the file is missing or its text is not one whole decimal number. The trim takes off
// the line break that the kernel puts at the end.
std::optional<std::int64_t> ReadNumber(const QString& path)
{
    const std::optional<QByteArray> text = ReadFile(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const std::int64_t value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A missing file reads as an empty text, so callers can compare the result without a separate
// test.
QString ReadText(const QString& path)
{
    return QString::fromUtf8(ReadFile(path).value_or(QByteArray())).trimmed();
}

// Sorted by name as text, so "cpu10" comes before "cpu2". A missing folder gives an empty list,
// and the callers' loops then do nothing.
QStringList Entries(const QString& folder, const QString& pattern = {})
{
    return QDir(folder).entryList(pattern.isEmpty() ? QStringList() : QStringList{pattern},
                                  QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

/// The graphics cards' device folders: card0, card1, ... but not their connectors (card0-HDMI-A-1).
QStringList GraphicsDevices()
{
    QStringList devices;
    for (const QString& card : Entries("/sys/class/drm", "card*")) {
        if (!card.contains('-'))
            devices << "/sys/class/drm/" + card + "/device";
    }
    return devices;
}

// The largest value of this file over all graphics cards; cards whose driver does not publish it
// are passed over, and without any such card there is nothing.
std::optional<std::int64_t> LargestOf(const QString& file)
{
    std::optional<std::int64_t> largest;
    for (const QString& device : GraphicsDevices()) {
        if (const auto value = ReadNumber(device + "/" + file))
            largest = std::max(largest.value_or(0), *value);
    }
    return largest;
}

/// Ticks of the kernel's clock in 100 ns units.
std::uint64_t FromTicks(std::uint64_t ticks)
{
    // sysconf gives -1 on failure, which must not become the divisor. At 100 ticks a second, one
    // tick is 10,000,000 / 100 = 100,000 units.
    static const long perSecond = std::max(1L, sysconf(_SC_CLK_TCK));
    return ticks * (10'000'000 / std::uint64_t(perSecond));
}

// The present clocks in MHz, one for each processor that tells its own. The cpufreq files give
// kHz, so 3600000 becomes 3600; /proc/cpuinfo is read only when none of them could be.
std::vector<double> CurrentClocks()
{
    std::vector<double> clocks;
    // The digit in the pattern keeps out neighbours such as "cpufreq" and "cpuidle".
    for (const QString& cpu : Entries("/sys/devices/system/cpu", "cpu[0-9]*")) {
        if (const auto khz = ReadNumber("/sys/devices/system/cpu/" + cpu + "/cpufreq/scaling_cur_freq"))
            clocks.push_back(double(*khz) / 1000);
    }
    if (!clocks.empty())
        return clocks;
    const QString info = QString::fromUtf8(ReadFile("/proc/cpuinfo").value_or(QByteArray()));
    for (const QString& line : info.split('\n')) {
        if (line.startsWith("cpu MHz"))
            clocks.push_back(line.section(':', 1).trimmed().toDouble());
    }
    return clocks;
}

// Most figures are read anew at each call; the disk rates and the two first-read flags live in the
// object. Keep one object between reads, since a new one starts over with empty first answers.
class LinuxSystemCounters final : public SystemCounters {
public:
    std::optional<SystemTimes> Times() override
    {
        const std::optional<QByteArray> stat = ReadFile("/proc/stat");
        if (!stat)
            return std::nullopt;
        // The first line sums all processors. It has two blanks after "cpu", which would make an
        // empty field and shift the others if they were not simplified.
        const QList<QByteArray> fields = stat->left(stat->indexOf('\n')).simplified().split(' ');
        if (fields.size() < 8 || fields[0] != "cpu")
            return std::nullopt;
        std::uint64_t value[8] = {};
        for (int i = 0; i < 8; ++i)
            value[i] = fields[i + 1].toULongLong();
        // user nice system idle iowait irq softirq steal
        const std::uint64_t idle = value[3] + value[4];
        // Idle time is added because SystemTimes counts it within kernel time. With user 100,
        // system 50, idle 800, iowait 50 and the rest 0, idle is 850, kernel 900 and user 100: a
        // total of 1000, of which 150 were busy.
        const std::uint64_t kernel = value[2] + value[5] + value[6] + value[7] + idle;
        return SystemTimes{FromTicks(idle), FromTicks(kernel), FromTicks(value[0] + value[1])};
    }

    std::optional<SpacePair> Memory() override
    {
        const QString info = QString::fromUtf8(ReadFile("/proc/meminfo").value_or(QByteArray()));
        std::optional<std::int64_t> total, available;
        for (const QString& line : info.split('\n')) {
            // "MemTotal:  16000000 kB" gives 16000000: the part after the colon, up to the first
            // blank. Lines of another shape give 0 and are not used.
            const std::int64_t kilobytes = line.section(':', 1).trimmed().section(' ', 0, 0).toLongLong();
            if (line.startsWith("MemTotal:"))
                total = kilobytes * 1024;
            else if (line.startsWith("MemAvailable:"))
                available = kilobytes * 1024;
        }
        // Both lines are needed; a kernel that does not tell MemAvailable gives nothing rather
        // than a guess.
        if (!total || !available || *total <= 0)
            return std::nullopt;
        return SpacePair{*total, *available};
    }

    std::optional<SpacePair> SystemDrive() override
    {
        struct statvfs drive {};
        if (statvfs("/", &drive) != 0)
            return std::nullopt;
        // The blocks kept back for the administrator are neither used nor available to the user, so the total
        // is what is used plus what the user may still fill: the share then reads as df's.
        const std::int64_t used = std::int64_t(drive.f_blocks - drive.f_bfree) * std::int64_t(drive.f_frsize);
        const std::int64_t available = std::int64_t(drive.f_bavail) * std::int64_t(drive.f_frsize);
        // With 1000 blocks, 300 free and 250 of them open to the user, 700 are used and the total
        // is 950, not 1000.
        return SpacePair{used + available, available};
    }

    std::optional<PowerStatusBytes> Power() override
    {
        // The battery flag stays at "no battery" until the loop meets a battery that powers the
        // machine itself.
        PowerStatusBytes status{.LineStatus = 0, .BatteryFlag = 0x80, .ChargePercent = 255};
        std::int64_t energy = 0, full = 0;
        std::optional<std::int64_t> capacity;
        bool charging = false;
        bool hasBattery = false;
        for (const QString& name : Entries("/sys/class/power_supply")) {
            const QString folder = "/sys/class/power_supply/" + name + "/";
            const QString type = ReadText(folder + "type");
            if (type == "Mains" || type == "USB") {
                // One supply that is online is enough; a later one that is offline does not take
                // the 1 back.
                if (ReadNumber(folder + "online").value_or(0) == 1)
                    status.LineStatus = 1;
                continue;
            }
            // A mouse's or a headset's battery says so by its scope.
            if (type != "Battery" || ReadText(folder + "scope") == "Device" ||
                ReadNumber(folder + "present").value_or(1) == 0)
                continue;
            hasBattery = true;
            charging = charging || ReadText(folder + "status") == "Charging";
            // Some drivers tell energy and others charge, so the second stands in for the first; a
            // battery that tells neither adds 0.
            const auto now =
                ReadNumber(folder + "energy_now").value_or(ReadNumber(folder + "charge_now").value_or(0));
            const auto most =
                ReadNumber(folder + "energy_full").value_or(ReadNumber(folder + "charge_full").value_or(0));
            energy += now;
            full += most;
            // The lowest percentage of the batteries, kept for the case that none of them tells
            // its full amount.
            if (const auto percent = ReadNumber(folder + "capacity"))
                capacity = capacity ? std::min(*capacity, *percent) : *percent;
        }
        if (!hasBattery)
            return status;
        status.BatteryFlag = charging ? 0x08 : 0;
        // Summing first weighs each battery by its size, and adding half of `full` rounds to the
        // nearest: 30 of 50 and 17 of 30 give (4700 + 40) / 80 = 59. The clamp holds a battery
        // that tells more than its full amount to 100.
        if (full > 0)
            status.ChargePercent =
                std::uint8_t(std::clamp<std::int64_t>((energy * 100 + full / 2) / full, 0, 100));
        else if (capacity)
            status.ChargePercent = std::uint8_t(std::clamp<std::int64_t>(*capacity, 0, 100));
        return status;
    }

    std::optional<std::vector<GpuEngineRow>> GpuEngines() override
    {
        std::vector<GpuEngineRow> rows;
        bool any = false;
        for (const QString& device : GraphicsDevices()) {
            const auto percent = ReadNumber(device + "/gpu_busy_percent");
            if (!percent)
                continue;
            any = true;
            // dir() drops the last part of the path, "device", so the first card's instance reads
            // "luid_card0_eng_0_engtype_3D".
            rows.push_back(
                {"luid_" + QFileInfo(device).dir().dirName() + "_eng_0_engtype_3D", double(*percent)});
        }
        // Tested before the first-read flag, so a machine without the figure throws at its very
        // first read, and only a read that found one uses up the flag.
        if (!any)
            throw CounterUnavailable("no graphics driver publishes its busy percentage");
        // The driver's figure is a share already; the first read still gives nothing, as with counters that
        // need two samples, so that every back end starts alike.
        if (std::exchange(firstEngines_, false))
            return std::nullopt;
        return rows;
    }

    std::optional<double> BaseMhz() override
    {
        // Only some drivers publish base_frequency, the rated clock; the highest clock takes its
        // place elsewhere. A file that says 0 is passed over like a missing one.
        for (const char* file : {"base_frequency", "cpuinfo_max_freq"}) {
            if (const auto khz = ReadNumber(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/") + file);
                khz && *khz > 0)
                return double(*khz) / 1000;
        }
        // The last resort is the first processor's clock at this moment, so the answer may then
        // differ from call to call.
        const std::vector<double> clocks = CurrentClocks();
        if (clocks.empty() || clocks.front() <= 0)
            return std::nullopt;
        return clocks.front();
    }

    double ProcessorPerformance() override
    {
        // A base is above 0 whenever there is one, so the division below needs no test of its own.
        const std::optional<double> base = BaseMhz();
        const std::vector<double> clocks = CurrentClocks();
        if (!base || clocks.empty())
            throw CounterUnavailable("the kernel tells no processor clock");
        // The kernel tells the clock at once, but every back end gives none at the first read, as counters
        // that need two samples do.
        if (std::exchange(firstPerformance_, false))
            return 0;
        double sum = 0;
        for (const double clock : clocks)
            sum += clock;
        // The mean clock against the base: 1800 and 3600 MHz with a base of 3600 give 2700 / 3600
        // = 75 percent. A processor boosted above its rated clock gives more than 100.
        return sum / double(clocks.size()) / *base * 100;
    }

    std::pair<double, double> DiskRates() override
    {
        const std::optional<QByteArray> stats = ReadFile("/proc/diskstats");
        if (!stats)
            throw CounterUnavailable("/proc/diskstats cannot be read");
        std::int64_t read = 0, written = 0;
        for (const QByteArray& line : stats->split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Also passes over the empty piece after the last line break.
            if (fields.size() < 10)
                continue;
            // Whole disks that a device backs: no partitions, loop or RAM disks, no mapped volumes.
            const QString name = QString::fromLatin1(fields[2]);
            // A partition such as sda1 has no folder of its own directly in /sys/block, and a loop
            // device there has no "device" entry. Counting them too would count the same bytes
            // twice.
            if (!QFileInfo::exists("/sys/block/" + name + "/device"))
                continue;
            // The kernel counts these sectors as 512 bytes, whatever the disk's own sector size.
            read += fields[5].toLongLong() * 512;
            written += fields[9].toLongLong() * 512;
        }
        const double now = clock_.Elapsed().count();
        std::pair<double, double> rates{0, 0};
        // Without an earlier sample, or when no time has passed, the rates stay 0 and nothing is
        // divided by zero.
        if (lastDisk_ && now > lastDisk_->Time) {
            const double elapsed = now - lastDisk_->Time;
            // The totals fall when a disk is unplugged, as its bytes leave the sum; that reads as
            // 0, not as a negative rate.
            rates = {double(std::max<std::int64_t>(0, read - lastDisk_->Read)) / elapsed,
                     double(std::max<std::int64_t>(0, written - lastDisk_->Written)) / elapsed};
        }
        // Stored on the first read too, as the start for the next one.
        lastDisk_ = DiskSample{now, read, written};
        return rates;
    }

    std::optional<std::int64_t> GpuMemoryUsed() override
    {
        const std::optional<std::int64_t> used = LargestOf("mem_info_vram_used");
        if (!used)
            throw CounterUnavailable("no graphics driver publishes its memory in use");
        // A driver that publishes 0 gives nothing, while one that publishes no figure at all has
        // thrown above.
        return *used > 0 ? used : std::nullopt;
    }

    std::optional<std::int64_t> GpuMemoryTotal() override
    {
        const std::optional<std::int64_t> total = LargestOf("mem_info_vram_total");
        return total && *total > 0 ? total : std::nullopt;
    }

    std::optional<double> GpuTemperature() override
    {
        const QStringList devices = GraphicsDevices();
        // No card at all is an error; a card without a readable sensor only gives nothing at the
        // end.
        if (devices.isEmpty())
            throw NoGpuSensor("no graphics adapter");
        std::optional<double> hottest;
        for (const QString& device : devices) {
            for (const QString& monitor : Entries(device + "/hwmon", "hwmon*")) {
                // The sensor counts thousandths of a degree: 65000 is 65. The comparison starts
                // from 0, so a reading at or below 0 ends as nothing.
                if (const auto milli = ReadNumber(device + "/hwmon/" + monitor + "/temp1_input"))
                    hottest = std::max(hottest.value_or(0), double(*milli) / 1000);
            }
        }
        return hottest && *hottest > 0 ? hottest : std::nullopt;
    }

    std::optional<std::vector<ProcessTimeRow>> Processes() override
    {
        QDir proc("/proc");
        if (!proc.exists())
            return std::nullopt;
        std::vector<ProcessTimeRow> rows;
        rows.reserve(400);
        for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Only the folders named by a number are processes; others, such as "sys" or "net",
            // fail the conversion.
            bool isPid = false;
            const std::int64_t pid = entry.toLongLong(&isPid);
            if (!isPid)
                continue;
            const std::optional<QByteArray> stat = ReadFile("/proc/" + entry + "/stat");
            if (!stat)
                continue; // ended meanwhile
            // The name lies in parentheses and may hold blanks and parentheses itself.
            const qsizetype open = stat->indexOf('(');
            // The last parenthesis ends the name: in "42 (a) b) S 1" the name is "a) b", where the
            // first one would cut it to "a".
            const qsizetype close = stat->lastIndexOf(')');
            if (open < 0 || close < open)
                continue;
            // Skips the parenthesis and the blank after it, so field 0 is the process state, and
            // fields 11 and 12 are its user and kernel ticks. Splitting the whole line instead
            // would shift them for a name with blanks.
            const QList<QByteArray> fields = stat->mid(close + 2).split(' ');
            if (fields.size() < 13)
                continue;
            const std::uint64_t ticks = fields[11].toULongLong() + fields[12].toULongLong();
            rows.push_back({pid, QString::fromUtf8(stat->mid(open + 1, close - open - 1)),
                            std::int64_t(FromTicks(ticks))});
        }
        return rows;
    }

    // Counts the processors that are online now, and at least 1 even when sysconf fails.
    int LogicalProcessors() override { return int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))); }

private:
    // The byte totals of one DiskRates call and the reading of clock_ at that time; a rate comes
    // only from the difference of two samples.
    struct DiskSample {
        double Time = 0;
        std::int64_t Read = 0;
        std::int64_t Written = 0;
    };
    Stopwatch clock_;
    // Each counter has its own flag, so a first read of one does not use up the first read of the
    // other.
    bool firstPerformance_ = true;
    std::optional<DiskSample> lastDisk_;
    bool firstEngines_ = true;
};

} // namespace

std::unique_ptr<SystemCounters> SystemCounters::Create()
{
    return std::make_unique<LinuxSystemCounters>();
}

std::vector<NetworkAdapterRow> NetworkAdapters::List()
{
    const QString root = "/sys/class/net";
    // Entries would give an empty list here, which would look like a machine without adapters.
    if (!QFileInfo(root).isDir())
        throw NetworkInformationError("/sys/class/net is missing");
    std::vector<NetworkAdapterRow> rows;
    for (const QString& name : Entries(root)) {
        const QString folder = root + "/" + name;
        NetworkAdapterRow row;
        row.Id = name;
        row.Name = name;
        row.IsUp = InterfaceIsUp(ReadText(folder + "/operstate"), ReadText(folder + "/flags"),
                                 ReadText(folder + "/carrier"));
        // The entries of /sys/class/net are links; the resolved path shows where the device really
        // lies, which InterfaceIsSoftware needs.
        row.IsSoftware =
            InterfaceIsSoftware(ReadNumber(folder + "/type"), QFileInfo(folder).canonicalFilePath());
        // A counter that cannot be read counts as 0, and the adapter stays in the list.
        row.Received = ReadNumber(folder + "/statistics/rx_bytes").value_or(0);
        row.Sent = ReadNumber(folder + "/statistics/tx_bytes").value_or(0);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<NetworkAdapterRow> NetworkAdapters::ListWithAddresses()
{
    std::vector<NetworkAdapterRow> rows = List();
    // When the route table cannot be read, no adapter is marked as having a gateway, and the
    // listing goes on.
    const std::vector<QString> gateways =
        DefaultRouteInterfaces(QString::fromUtf8(ReadFile("/proc/net/route").value_or(QByteArray())));
    // Collected by interface name, since getifaddrs gives one entry for each address and an
    // adapter may have several.
    std::map<QString, std::vector<QString>> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        throw NetworkInformationError("getifaddrs failed");
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null pointer here, so that is tested before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses[QString::fromUtf8(entry->ifa_name)].push_back(QString::fromLatin1(text));
    }
    // The names and addresses are QString copies by now, so nothing points into the freed list.
    freeifaddrs(list);
    for (NetworkAdapterRow& row : rows) {
        row.HasGateway = std::find(gateways.begin(), gateways.end(), row.Name) != gateways.end();
        // An adapter without an IPv4 address gets an empty list, as the map makes one for a name
        // it does not hold.
        row.Ipv4Addresses = addresses[row.Name];
    }
    return rows;
}

} // namespace VorleQuib
