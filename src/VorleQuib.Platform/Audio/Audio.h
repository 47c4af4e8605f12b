#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/Audio/StreamFormat.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace VorleQuib {

class StreamThread;

/// A sound device or stream that could not be opened or failed while it ran.
class AudioError : public Error {
public:
    explicit AudioError(const QString& message, std::optional<std::uint32_t> code = std::nullopt)
        : Error(message), code_(code)
    {
    }

    /// The system's result code, when a system call failed.
    std::optional<std::uint32_t> Code() const { return code_; }

private:
    std::optional<std::uint32_t> code_;
};

struct AudioInput {
    QString Id;
    QString Name;

    bool operator==(const AudioInput&) const = default;
};

/// The microphones that can record now, in the system's order; empty when there are none or the system cannot
/// tell. A microphone without a name is listed under its identifier.
std::vector<AudioInput> AudioInputs();

/// Called on the stream's thread with samples that are valid only during the call.
using SamplesHandler = std::function<void(std::span<const float> samples)>;
/// Called on the stream's thread with a buffer that the handler must fill completely.
using RenderHandler = std::function<void(std::span<float> samples)>;
/// Called once on the stream's thread when it ends: null when the end was asked for.
using EndedHandler = std::function<void(std::exception_ptr failure)>;

// Each stream runs on a thread of its own from Start until Dispose or a failure; there is no restart, a user
// that wants to go on makes a new one. Handlers are set before Start and are never called once Dispose has
// returned. Dispose is safe to call more than once and from any thread, also from a handler; it waits at most 2
// s.

/// What the two recordings share: samples handed over on the stream's thread.
class SoundCapture {
public:
    virtual ~SoundCapture();

    void OnData(SamplesHandler handler);
    /// The failure that ended the recording, or null after Dispose.
    void OnStopped(EndedHandler handler);
    void Start();
    void Dispose();

protected:
    SoundCapture() = default;
    std::unique_ptr<StreamThread> thread_;
};

/// Records a microphone as mono float samples at the rate asked for.
class MicrophoneCapture : public SoundCapture {
public:
    /// The microphone with `deviceId` when it can record, else the default one. Throws AudioError ("no
    /// microphone", or the failing call).
    MicrophoneCapture(std::int32_t sampleRate, const std::optional<QString>& deviceId);

    /// "" when the device has no readable name.
    const QString& DeviceName() const { return deviceName_; }
    std::int32_t SampleRate() const { return sampleRate_; }

private:
    QString deviceName_;
    std::int32_t sampleRate_;
};

/// Records what the default output device plays, as float samples interleaved by channel in the device's
/// format.
class LoopbackCapture : public SoundCapture {
public:
    /// Throws AudioError ("no output device", "unsupported mix format (...)", or the failing call).
    LoopbackCapture();

    const StreamFormat& Format() const { return format_; }
    const QString& DeviceName() const { return deviceName_; }

private:
    StreamFormat format_;
    QString deviceName_;
};

/// What a playback stream is for, so that the system can treat it as it treats other programs' sounds of
/// that kind.
enum class PlaybackCategory { Media, Alerts };

/// Plays samples that the caller makes, as interleaved stereo floats (left first) at the rate asked for, on the
/// default output device.
class SoundPlayback {
public:
    /// Throws AudioError ("no output device", or the failing call).
    SoundPlayback(std::int32_t sampleRate, RenderHandler render,
                  PlaybackCategory category = PlaybackCategory::Media);
    ~SoundPlayback();

    /// Told of a failure that ended the playback; not of Dispose.
    void OnFailed(std::function<void(std::exception_ptr failure)> handler);
    void Start();
    void Dispose();

private:
    std::unique_ptr<StreamThread> thread_;
};

} // namespace VorleQuib
