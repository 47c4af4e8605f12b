#pragma once

#include "VorleQuib.Platform/ProcessInfo/ProcessInfo.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

/// One sound session of another program on the default output device, as the system lists it: never the
/// system-sounds session, never one without a process, and only one whose own volume can be set.
struct AudioSessionEntry {
    std::int32_t ProcessId = 0;
    /// The session's own name; empty when it has none or it cannot be read.
    QString DisplayName;
    /// It is playing now.
    bool IsActive = false;
    /// 0..1, whether muted or not.
    double Volume = 1;
    bool Muted = false;
};

/// One read of the default output device and its sessions.
struct AudioSessionsReading {
    std::vector<AudioSessionEntry> Sessions;
    /// 0..1, whether muted or not.
    double OutputVolume = 0;
    bool OutputMuted = false;
    /// "" when it cannot be read.
    QString OutputName;
};

using ProcessDescription = ProcessInfo::Description;

/// The sound sessions of the default output device and that device's volume. Each call finds the device anew
/// and lets go of everything it opened; calls block, so they are made off the UI thread, one at a time.
/// Failures throw AudioError naming what failed ("no output device", "GetMute failed: 0x...").
class AudioSessions {
public:
    static std::shared_ptr<AudioSessions> Create();
    virtual ~AudioSessions() = default;

    virtual AudioSessionsReading Read() = 0;
    /// Sets the volume of every session whose process `matches`; a volume above 0 also unmutes a muted one.
    /// Returns how many sessions were set.
    virtual int SetSessionVolumes(const std::function<bool(std::int32_t processId)>& matches,
                                  double volume) = 0;
    /// Sets the device's volume, and mutes it exactly when the volume is 0.
    virtual void SetOutputVolume(double volume) = 0;

    /// ProcessInfo's, unless a test gives others.
    virtual std::optional<std::int64_t> ProcessStartTime(std::int32_t processId)
    {
        return ProcessInfo::StartTime(processId);
    }
    virtual std::optional<ProcessDescription> DescribeProcess(std::int32_t processId)
    {
        return ProcessInfo::Describe(processId);
    }
};

} // namespace VorleQuib
