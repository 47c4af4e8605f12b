#pragma once

#include "VorleQuib.Core/Pulse/PulseSettings.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

/// An application and its share of the whole machine's processor time over the last interval, 0 to 1.
struct PulseProcess {
    QString Name;
    double Cpu = 0;

    bool operator==(const PulseProcess& other) const;
    QString ToString() const;
};

/// The extra figures of the card and detailed styles; any may be missing.
struct PulseDetails {
    std::optional<double> CpuMhz;
    std::optional<std::int64_t> RamUsed;
    std::optional<std::int64_t> RamTotal;
    std::optional<std::int64_t> GpuMemoryUsed;
    std::optional<std::int64_t> GpuMemoryTotal;
    std::optional<double> GpuTemperature;
    std::optional<std::int64_t> DiskUsed;
    std::optional<std::int64_t> DiskTotal;
    std::optional<double> DiskRead;
    std::optional<double> DiskWrite;
    /// At most three, busiest first. Shared, so that a reading copies cheaply and compares by identity.
    std::shared_ptr<const std::vector<PulseProcess>> TopProcesses =
        std::make_shared<std::vector<PulseProcess>>();

    bool operator==(const PulseDetails& other) const;
    QString ToString() const;
};

struct NetworkRates {
    double Down = 0;
    double Up = 0;

    bool operator==(const NetworkRates& other) const;
};

/// One measurement of the machine; fractions 0 to 1.
struct PulseReading {
    std::optional<double> Cpu;
    std::optional<double> Ram;
    std::optional<double> Gpu;
    std::optional<double> Disk;
    std::optional<double> Battery;
    /// False without a battery value.
    bool IsCharging = false;
    /// Bytes per second.
    std::optional<NetworkRates> Network;
    std::optional<PulseDetails> Details;

    bool operator==(const PulseReading& other) const;
    QString ToString() const;
};

/// The last 40 values of each metric, oldest first, and the newest of what the views show beside them.
class PulseHistory {
public:
    static constexpr int Capacity = 40;
    /// The network series is drawn against the largest recent total, but never less than this, in bytes/s.
    static constexpr double NetworkFloor = 65536;

    void Add(const PulseReading& reading);
    /// Empty for a metric never measured.
    const std::vector<double>& Series(PulseMetric metric) const;
    std::optional<double> Latest(PulseMetric metric) const;

    const std::optional<PulseDetails>& Details() const { return details_; }
    double DownloadRate() const { return downloadRate_; }
    double UploadRate() const { return uploadRate_; }
    bool IsCharging() const { return isCharging_; }

private:
    void Push(PulseMetric metric, std::optional<double> value);

    std::map<PulseMetric, std::vector<double>> series_;
    std::vector<double> networkTotals_;
    std::optional<PulseDetails> details_;
    double downloadRate_ = 0;
    double uploadRate_ = 0;
    bool isCharging_ = false;
};

} // namespace VorleQuib
