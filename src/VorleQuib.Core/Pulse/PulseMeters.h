#pragma once

#include "VorleQuib.Core/Pulse/PulseReading.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace VorleQuib {

/// The processor's busy share between two readings of the system's times (100 ns units; kernel time includes
/// idle time, as the system reports it).
class CpuMeter {
public:
    /// Nothing on the first call, or when the times did not advance.
    std::optional<double> Next(std::uint64_t idle, std::uint64_t kernel, std::uint64_t user);

private:
    bool hasPrevious_ = false;
    std::uint64_t previousBusy_ = 0;
    std::uint64_t previousTotal_ = 0;
};

/// The byte counters of one network interface.
struct InterfaceCounter {
    QString Id;
    std::int64_t Received = 0;
    std::int64_t Sent = 0;
};

/// Download and upload speed from the byte counters of the interfaces. A counter that went back, or an
/// interface seen for the first time, adds nothing; one no longer listed is forgotten.
class NetworkMeter {
public:
    /// `seconds` is a monotonic clock. Nothing on the first call or when the clock did not advance.
    std::optional<NetworkRates> Next(std::span<const InterfaceCounter> counters, double seconds);

    /// Virtual switches, tunnels, VPNs and the like, told by words in their name or description.
    static bool IsVirtualInterface(const QString& name, const QString& description);

private:
    std::map<QString, std::pair<std::int64_t, std::int64_t>> last_;
    std::optional<double> previousTime_;
};

/// One graphics engine counter: its instance name and its busy percentage.
struct GpuEngineValue {
    QString Instance;
    double Percent = 0;
};

namespace GpuUtilization {
/// The 3D engines' busy share of the busiest adapter, 0 to 1; nothing without any 3D engine.
std::optional<double> FromCounters(std::span<const GpuEngineValue> values);
/// The adapter part of an engine's instance name ("0x00000000_0x0000C6A2_phys_0"), or empty.
QString AdapterOf(const QString& instance);
} // namespace GpuUtilization

/// One process of a snapshot of the system's process list, with its processor time so far (100 ns units).
struct ProcessTime {
    std::int64_t Pid = 0;
    QString Name;
    std::int64_t Time = 0;
};

/// The busiest applications between two snapshots of the process list, processes of one program summed.
class ProcessMeter {
public:
    std::vector<PulseProcess> Next(std::span<const ProcessTime> snapshot, double seconds, int processors,
                                   int count);

    /// chrome.exe gives Chrome.
    static QString AppName(const QString& imageName);

private:
    std::map<std::int64_t, std::pair<QString, std::int64_t>> previous_;
    std::optional<double> previousTime_;
};

} // namespace VorleQuib
