#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Pulse/PulseMeters.h"
#include "VorleQuib.Platform/SystemStats/SystemStats.h"

#include <memory>
#include <optional>
#include <set>

namespace VorleQuib {

/// What the battery's bytes say: nothing without a battery or a charge, else the charge and whether it charges
/// (by flag, or on mains below 100 %).
struct BatteryCharge {
    double Fraction = 0;
    bool Charging = false;

    static std::optional<BatteryCharge> Of(const PowerStatusBytes& status);
};

/// The extra figures of the card and detailed styles. A counter source that fails is switched off for the
/// life of the process with one log line. One thread at a time.
class PulseDetailReaders {
public:
    explicit PulseDetailReaders(SystemCounters& counters) : counters_(counters) {}

    PulseDetails Read(bool withProcesses, std::optional<SpacePair> memory, std::optional<SpacePair> disk);

private:
    std::optional<double> CpuMhz();
    std::pair<std::optional<double>, std::optional<double>> DiskRates();
    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> GpuMemory();
    std::optional<double> GpuTemperature();
    std::vector<PulseProcess> TopProcesses();

    SystemCounters& counters_;
    ProcessMeter processes_;
    Stopwatch clock_;
    bool processorOff_ = false;
    bool disksOff_ = false;
    bool gpuMemoryOff_ = false;
    bool temperatureOff_ = false;
    bool gpuTotalRead_ = false;
    std::optional<double> baseMhz_;
    std::optional<std::int64_t> gpuTotal_;
};

/// One measurement of the machine, of only what is asked for; every source fails soft. One thread at a time.
class PulseReaders {
public:
    explicit PulseReaders(std::unique_ptr<SystemCounters> counters);

    PulseReading Read(const std::set<PulseMetric>& metrics, PulseDetailLevel level);

private:
    std::optional<double> Gpu();

    std::unique_ptr<SystemCounters> counters_;
    CpuMeter cpu_;
    NetworkMeter network_;
    Stopwatch clock_;
    PulseDetailReaders details_;
    bool gpuOff_ = false;
};

} // namespace VorleQuib
