/*
 * Compares and prints machine measurements, and keeps the short history behind the views. A
 * reading enters through Add, which refreshes the newest details, rates and charging state and
 * extends the series. Processor, memory, graphics, disk and battery values go through Push as
 * clamped fractions, while network totals are kept raw and rescaled together. Nothing here locks,
 * so threads sharing a history must take turns.
 */
#include "VorleQuib.Core/Pulse/PulseReading.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

bool Same(const std::optional<double>& a, const std::optional<double>& b)
{
    return SameNumber(a, b);
}

// Two NaN values count as equal, which plain == denies; otherwise a figure holding NaN would
// differ from its own copy.
bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <class T>
QString Text(const std::optional<T>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

} // namespace

bool PulseProcess::operator==(const PulseProcess& other) const
{
    return Name == other.Name && Same(Cpu, other.Cpu);
}

QString PulseProcess::ToString() const
{
    return QStringLiteral("PulseProcess { Name = %1, Cpu = %2 }").arg(Name).arg(Cpu);
}

bool PulseDetails::operator==(const PulseDetails& other) const
{
    // TopProcesses compares pointers, not entries: a copy stays equal to its source, while two
    // lists built separately differ even with the same contents.
    return Same(CpuMhz, other.CpuMhz) && RamUsed == other.RamUsed && RamTotal == other.RamTotal &&
           GpuMemoryUsed == other.GpuMemoryUsed && GpuMemoryTotal == other.GpuMemoryTotal &&
           Same(GpuTemperature, other.GpuTemperature) && DiskUsed == other.DiskUsed &&
           DiskTotal == other.DiskTotal && Same(DiskRead, other.DiskRead) && Same(DiskWrite, other.DiskWrite) &&
           TopProcesses == other.TopProcesses;
}

QString PulseDetails::ToString() const
{
    QStringList processes;
    for (const PulseProcess& process : *TopProcesses)
        processes << process.ToString();
    return QStringLiteral("PulseDetails { CpuMhz = %1, RamUsed = %2, RamTotal = %3, GpuMemoryUsed = %4, "
                          "GpuMemoryTotal = %5, GpuTemperature = %6, DiskUsed = %7, DiskTotal = %8, "
                          "DiskRead = %9, DiskWrite = %10, TopProcesses = [%11] }")
        .arg(Text(CpuMhz), Text(RamUsed), Text(RamTotal), Text(GpuMemoryUsed), Text(GpuMemoryTotal),
             Text(GpuTemperature), Text(DiskUsed), Text(DiskTotal), Text(DiskRead))
        .arg(Text(DiskWrite), processes.join(", "));
}

bool NetworkRates::operator==(const NetworkRates& other) const
{
    return Same(Down, other.Down) && Same(Up, other.Up);
}

bool PulseReading::operator==(const PulseReading& other) const
{
    return Same(Cpu, other.Cpu) && Same(Ram, other.Ram) && Same(Gpu, other.Gpu) && Same(Disk, other.Disk) &&
           Same(Battery, other.Battery) && IsCharging == other.IsCharging && Network == other.Network &&
           Details == other.Details;
}

QString PulseReading::ToString() const
{
    return QStringLiteral("PulseReading { Cpu = %1, Ram = %2, Gpu = %3, Disk = %4, Battery = %5, "
                          "IsCharging = %6, Network = %7, Details = %8 }")
        .arg(Text(Cpu), Text(Ram), Text(Gpu), Text(Disk), Text(Battery))
        .arg(IsCharging)
        .arg(Network ? QStringLiteral("(%1, %2)").arg(Network->Down).arg(Network->Up) : QStringLiteral("null"),
             Details ? Details->ToString() : QStringLiteral("null"));
}

void PulseHistory::Add(const PulseReading& reading)
{
    // A reading without details leaves the last ones in place, so they can be older than the
    // newest series values.
    if (reading.Details)
        details_ = reading.Details;
    Push(PulseMetric::Cpu, reading.Cpu);
    Push(PulseMetric::Ram, reading.Ram);
    Push(PulseMetric::Gpu, reading.Gpu);
    Push(PulseMetric::Disk, reading.Disk);
    // Without a battery value the last charging state stays, since the reading's own flag says
    // nothing then.
    if (reading.Battery) {
        Push(PulseMetric::Battery, reading.Battery);
        isCharging_ = reading.IsCharging;
    }
    if (reading.Network) {
        downloadRate_ = reading.Network->Down;
        uploadRate_ = reading.Network->Up;
        networkTotals_.push_back(reading.Network->Down + reading.Network->Up);
        if (networkTotals_.size() > std::size_t(Capacity))
            networkTotals_.erase(networkTotals_.begin());
        // The floor keeps slight traffic low: a lone total of 32768 is drawn at 0.5. If 131072
        // follows, the series becomes 0.25 and 1, so every older point has to be recomputed from
        // the raw totals.
        const double scale =
            std::max(NetworkFloor, *std::max_element(networkTotals_.begin(), networkTotals_.end()));
        std::vector<double> scaled;
        scaled.reserve(networkTotals_.size());
        for (const double total : networkTotals_)
            scaled.push_back(total / scale);
        series_[PulseMetric::Network] = std::move(scaled);
    }
}

void PulseHistory::Push(PulseMetric metric, std::optional<double> value)
{
    // Leaving before the map is touched means a metric never measured gets no entry. Skipped
    // values leave no gap, so series can differ in length.
    if (!value || std::isnan(*value))
        return;
    std::vector<double>& list = series_[metric];
    list.push_back(std::clamp(*value, 0.0, 1.0));
    if (list.size() > std::size_t(Capacity))
        list.erase(list.begin(), list.end() - Capacity);
}

// The reference leads into the map or to one shared empty list. A later Add can change what it
// shows, so copy it to keep a snapshot.
const std::vector<double>& PulseHistory::Series(PulseMetric metric) const
{
    static const std::vector<double> empty;
    const auto found = series_.find(metric);
    return found == series_.end() ? empty : found->second;
}

// For the network this is a share of the current scale, not bytes per second.
std::optional<double> PulseHistory::Latest(PulseMetric metric) const
{
    const std::vector<double>& list = Series(metric);
    if (list.empty())
        return std::nullopt;
    return list.back();
}

} // namespace VorleQuib
