#pragma once

#include "VorleQuib.Platform/Audio/StreamThread.h"

/// What each system's back end provides to the streams: a device opened and a stream prepared, but not started.
/// Each throws AudioError with the message the streams document.
namespace VorleQuib::AudioEngines {

struct Opened {
    std::shared_ptr<StreamEngine> Engine;
    QString DeviceName;
    StreamFormat Format;
};

Opened OpenMicrophone(std::int32_t sampleRate, const std::optional<QString>& deviceId);
Opened OpenLoopback();
Opened OpenPlayback(std::int32_t sampleRate, PlaybackCategory category);

} // namespace VorleQuib::AudioEngines
