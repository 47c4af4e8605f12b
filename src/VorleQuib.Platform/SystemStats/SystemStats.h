#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace VorleQuib {

/// The processor's times since start-up in 100 ns units; kernel time includes idle time.
struct SystemTimes {
    std::uint64_t Idle = 0;
    std::uint64_t Kernel = 0;
    std::uint64_t User = 0;
};

/// Bytes.
struct SpacePair {
    std::int64_t Total = 0;
    std::int64_t Available = 0;
};

/// The power state in the system's own bytes: the line status (1 on mains), the battery flags (0x08 charging,
/// 0x80 no battery, 255 unknown) and the charge in percent (255 unknown).
struct PowerStatusBytes {
    std::uint8_t LineStatus = 255;
    std::uint8_t BatteryFlag = 255;
    std::uint8_t ChargePercent = 255;
};

/// One network adapter as the system lists it, with its byte counters.
struct NetworkAdapterRow {
    QString Id;
    QString Name;
    QString Description;
    bool IsUp = false;
    /// The system's loopback and tunnel types, and on Linux every adapter that no device backs (bridges,
    /// veth pairs, tunnels).
    bool IsSoftware = false;
    std::int64_t Received = 0;
    std::int64_t Sent = 0;
    /// Filled by LocalAdapters only.
    bool HasGateway = false;
    std::vector<QString> Ipv4Addresses;
};

/// A process of the system's process list with its processor time so far (user and kernel, 100 ns units).
struct ProcessTimeRow {
    std::int64_t Pid = 0;
    QString ImageName;
    std::int64_t Time = 0;
};

/// A graphics engine's busy percentage since the previous read.
struct GpuEngineRow {
    QString Instance;
    double Percent = 0;
};

/// The listing of adapters failed; the message is the system's.
class NetworkInformationError : public Error {
public:
    using Error::Error;
};

/// A source that this machine does not have, or that refuses to be read; asking again will not help.
class CounterUnavailable : public Error {
public:
    using Error::Error;
};

/// The graphics driver reports no adapter to read the temperature of.
class NoGpuSensor : public Error {
public:
    using Error::Error;
};

/// The machine's figures, read afresh at each call; counters that need two samples keep the previous one.
/// One thread at a time.
class SystemCounters {
public:
    static std::unique_ptr<SystemCounters> Create();
    virtual ~SystemCounters() = default;

    virtual std::optional<SystemTimes> Times() = 0;
    /// Physical memory; nothing when the system does not say.
    virtual std::optional<SpacePair> Memory() = 0;
    /// The drive that holds the system, with the space available to this user; nothing when it cannot be asked.
    virtual std::optional<SpacePair> SystemDrive() = 0;
    /// Nothing when the call fails.
    virtual std::optional<PowerStatusBytes> Power() = 0;

    /// Nothing: the first read of a counter, or no 3D engine listed. Throws CounterUnavailable, or another
    /// Error when only this read failed.
    virtual std::optional<std::vector<GpuEngineRow>> GpuEngines() = 0;
    /// The processor's rated clock, in MHz; nothing when the system does not say.
    virtual std::optional<double> BaseMhz() = 0;
    /// The processor's performance against its rated clock in percent; 0 at the first read where the system
    /// needs two samples. Throws CounterUnavailable.
    virtual double ProcessorPerformance() = 0;
    /// Bytes read and written per second over all physical disks; 0 at the first read. Throws
    /// CounterUnavailable.
    virtual std::pair<double, double> DiskRates() = 0;
    /// The largest dedicated graphics memory in use on any adapter. Throws CounterUnavailable.
    virtual std::optional<std::int64_t> GpuMemoryUsed() = 0;
    /// Dedicated memory of the largest adapter; nothing when no adapter says.
    virtual std::optional<std::int64_t> GpuMemoryTotal() = 0;
    /// Throws NoGpuSensor or CounterUnavailable.
    virtual std::optional<double> GpuTemperature() = 0;
    /// Nothing when the list cannot be had.
    virtual std::optional<std::vector<ProcessTimeRow>> Processes() = 0;
    virtual int LogicalProcessors() = 0;
};

namespace NetworkAdapters {
/// Every adapter with its counters, in the system's order. Throws NetworkInformationError. Any thread.
std::vector<NetworkAdapterRow> List();
/// The same with gateways and IPv4 addresses. Throws NetworkInformationError. Any thread.
std::vector<NetworkAdapterRow> ListWithAddresses();
} // namespace NetworkAdapters

/// The entries of a buffer of the system's process information (Windows' layout: next-entry offsets, the image
/// name as a counted UTF-16 string, user and kernel times). Built on every system, so that it is tested.
std::vector<ProcessTimeRow> ParseProcessInformation(std::span<const std::byte> buffer);

} // namespace VorleQuib

namespace VorleQuib {

/// A registry value read as a signed 64-bit number: a 64-bit integer as it is, a 32-bit one unsigned, 8 or more
/// bytes as their first 8 (little-endian), 4 to 7 bytes as their first 4, unsigned; anything else nothing.
/// `type` is the registry's: 3 bytes, 4 a 32-bit integer, 11 a 64-bit one.
std::optional<std::int64_t> RegistryNumber(std::uint32_t type, std::span<const std::byte> data);

/// Whether a Linux network interface is up, from its "operstate", "flags" and "carrier" files (the texts as
/// they read, empty where a file cannot be read). Drivers that track no state (some PPP, cellular and tethering
/// ones) say "unknown": such an interface is up while it is switched on and has a link.
bool InterfaceIsUp(QStringView operstate, QStringView flags, QStringView carrier);

/// Whether a Linux network interface is the system's own rather than a link to a network, from its "type" file
/// (nothing where it cannot be read) and where its device lies below /sys: loopback, and what the kernel makes
/// without hardware (veth pairs, bridges, tunnels). A PPP link is virtual too but carries dial-up or cellular
/// traffic, so it counts as a network.
bool InterfaceIsSoftware(std::optional<std::int64_t> type, QStringView devicePath);

/// The interfaces that carry a default route, from the text of /proc/net/route: through a gateway, or straight
/// over a point-to-point link such as PPP, which has no gateway of its own.
std::vector<QString> DefaultRouteInterfaces(QStringView table);

} // namespace VorleQuib
