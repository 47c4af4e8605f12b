#include "VorleQuib.App/Features/Pulse/PulseReaders.h"

#include "VorleQuib.App/Features/Pulse/PulseService.h"
#include "VorleQuib.Core/Basics/Log.h"

namespace VorleQuib {

std::optional<BatteryCharge> BatteryCharge::Of(const PowerStatusBytes& status)
{
    if ((status.BatteryFlag & 0x80) || status.BatteryFlag == 255 || status.ChargePercent > 100)
        return std::nullopt;
    return BatteryCharge{status.ChargePercent / 100.0,
                         (status.BatteryFlag & 0x08) || (status.LineStatus == 1 && status.ChargePercent < 100)};
}

PulseDetails PulseDetailReaders::Read(bool withProcesses, std::optional<SpacePair> memory,
                                      std::optional<SpacePair> disk)
{
    const auto [read, write] = DiskRates();
    const auto [gpuUsed, gpuTotal] = GpuMemory();
    PulseDetails details;
    details.CpuMhz = CpuMhz();
    if (memory) {
        details.RamUsed = memory->Total - memory->Available;
        details.RamTotal = memory->Total;
    }
    details.GpuMemoryUsed = gpuUsed;
    details.GpuMemoryTotal = gpuTotal;
    details.GpuTemperature = GpuTemperature();
    if (disk) {
        details.DiskUsed = disk->Total - disk->Available;
        details.DiskTotal = disk->Total;
    }
    details.DiskRead = read;
    details.DiskWrite = write;
    if (withProcesses)
        details.TopProcesses = std::make_shared<std::vector<PulseProcess>>(TopProcesses());
    return details;
}

std::optional<double> PulseDetailReaders::CpuMhz()
{
    if (!baseMhz_)
        baseMhz_ = counters_.BaseMhz();
    if (!baseMhz_)
        return std::nullopt;
    if (processorOff_)
        return baseMhz_;
    try {
        const double performance = counters_.ProcessorPerformance();
        if (performance > 0)
            return *baseMhz_ * performance / 100;
        return std::nullopt;
    } catch (const std::exception& error) {
        processorOff_ = true;
        Log::Info("pulse: processor performance counter unavailable: {0}", error.what());
        return baseMhz_;
    }
}

std::pair<std::optional<double>, std::optional<double>> PulseDetailReaders::DiskRates()
{
    if (disksOff_)
        return {};
    try {
        return counters_.DiskRates();
    } catch (const std::exception& error) {
        disksOff_ = true;
        Log::Info("pulse: disk counters unavailable: {0}", error.what());
        return {};
    }
}

std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> PulseDetailReaders::GpuMemory()
{
    if (!std::exchange(gpuTotalRead_, true))
        gpuTotal_ = counters_.GpuMemoryTotal();
    if (gpuMemoryOff_)
        return {std::nullopt, gpuTotal_};
    try {
        return {counters_.GpuMemoryUsed(), gpuTotal_};
    } catch (const std::exception& error) {
        gpuMemoryOff_ = true;
        Log::Info("pulse: GPU memory counters unavailable: {0}", error.what());
        return {std::nullopt, gpuTotal_};
    }
}

std::optional<double> PulseDetailReaders::GpuTemperature()
{
    if (temperatureOff_)
        return std::nullopt;
    try {
        return counters_.GpuTemperature();
    } catch (const NoGpuSensor&) {
        temperatureOff_ = true;
        return std::nullopt;
    } catch (const std::exception& error) {
        temperatureOff_ = true;
        Log::Info("pulse: GPU temperature unavailable: {0}", error.what());
        return std::nullopt;
    }
}

std::vector<PulseProcess> PulseDetailReaders::TopProcesses()
{
    const std::optional<std::vector<ProcessTimeRow>> snapshot = counters_.Processes();
    if (!snapshot)
        return {};
    std::vector<ProcessTime> times;
    times.reserve(snapshot->size());
    for (const ProcessTimeRow& row : *snapshot)
        times.push_back({row.Pid, row.ImageName, row.Time});
    return processes_.Next(times, clock_.Elapsed().count(), counters_.LogicalProcessors(), 3);
}

PulseReaders::PulseReaders(std::unique_ptr<SystemCounters> counters)
    : counters_(std::move(counters)), details_(*counters_)
{
}

PulseReading PulseReaders::Read(const std::set<PulseMetric>& metrics, PulseDetailLevel level)
{
    const auto wants = [&](PulseMetric metric) { return metrics.contains(metric); };
    const bool detailed = level != PulseDetailLevel::None;
    const std::optional<PowerStatusBytes> power =
        wants(PulseMetric::Battery) ? counters_->Power() : std::optional<PowerStatusBytes>();
    const std::optional<SpacePair> memory =
        wants(PulseMetric::Ram) || detailed ? counters_->Memory() : std::optional<SpacePair>();
    const std::optional<SpacePair> disk =
        wants(PulseMetric::Disk) || detailed ? counters_->SystemDrive() : std::optional<SpacePair>();
    const auto usedShare = [](const std::optional<SpacePair>& pair) -> std::optional<double> {
        if (!pair || pair->Total <= 0)
            return std::nullopt;
        return double(pair->Total - pair->Available) / double(pair->Total);
    };

    PulseReading reading;
    if (wants(PulseMetric::Cpu)) {
        if (const std::optional<SystemTimes> times = counters_->Times())
            reading.Cpu = cpu_.Next(times->Idle, times->Kernel, times->User);
    }
    if (wants(PulseMetric::Ram))
        reading.Ram = usedShare(memory);
    if (wants(PulseMetric::Gpu))
        reading.Gpu = Gpu();
    if (wants(PulseMetric::Disk))
        reading.Disk = usedShare(disk);
    if (detailed)
        reading.Details = details_.Read(level == PulseDetailLevel::WithProcesses, memory, disk);
    if (power) {
        if (const std::optional<BatteryCharge> charge = BatteryCharge::Of(*power)) {
            reading.Battery = charge->Fraction;
            reading.IsCharging = charge->Charging;
        }
    }
    if (wants(PulseMetric::Network)) {
        if (const auto counters = PulseService::InterfaceCounters())
            reading.Network = network_.Next(*counters, clock_.Elapsed().count());
    }
    return reading;
}

std::optional<double> PulseReaders::Gpu()
{
    if (gpuOff_)
        return std::nullopt;
    std::optional<std::vector<GpuEngineRow>> rows;
    try {
        rows = counters_->GpuEngines();
    } catch (const CounterUnavailable& error) {
        gpuOff_ = true;
        Log::Info("pulse: GPU counters unavailable: {0}", error.what());
        return std::nullopt;
    }
    if (!rows)
        return std::nullopt;
    std::vector<GpuEngineValue> values;
    for (const GpuEngineRow& row : *rows)
        values.push_back({row.Instance, row.Percent});
    return GpuUtilization::FromCounters(values).value_or(0);
}

} // namespace VorleQuib
