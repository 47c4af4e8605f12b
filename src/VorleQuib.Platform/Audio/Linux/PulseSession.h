#pragma once

#include <QString>

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VorleQuib {

/// A connection to the sound server with a main loop of its own, run by whichever thread uses it (one at a
/// time).
class PulseSession {
public:
    /// Connects at once; throws AudioError when there is no sound server.
    PulseSession();
    ~PulseSession();
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    struct Device {
        std::uint32_t Index = PA_INVALID_INDEX;
        std::string Name;
        QString Description;
        pa_sample_spec Spec{};
        std::string Monitor;
        bool IsMonitor = false;
        /// Of each channel.
        pa_cvolume Volume{};
        bool Muted = false;
    };

    struct Defaults {
        std::string Sink;
        std::string Source;
    };
    /// The names of the default output and input; empty where there is none.
    Defaults ServerDefaults();
    std::optional<Device> Sink(const std::string& name);
    std::optional<Device> Source(const std::string& name);
    std::vector<Device> Sources();

    /// A stream that another program plays.
    struct PlaybackStream {
        std::uint32_t Index = PA_INVALID_INDEX;
        std::uint32_t Sink = PA_INVALID_INDEX;
        /// 0 when the program did not say.
        std::int32_t ProcessId = 0;
        QString ApplicationName;
        bool Corked = false;
        bool VolumeWritable = false;
        pa_cvolume Volume{};
        bool Muted = false;
    };
    std::vector<PlaybackStream> PlaybackStreams();
    /// False when the server refused.
    bool SetStreamVolume(std::uint32_t index, const pa_cvolume& volume);
    bool SetStreamMute(std::uint32_t index, bool muted);

    /// False when the server refused.
    bool SetSinkVolume(const std::string& name, const pa_cvolume& volume);
    bool SetSinkMute(const std::string& name, bool muted);

    /// A stream on `device` that fails rather than moves when the device goes, prepared corked; throws
    /// AudioError when the server refuses it. `role` is the sound server's media role, if any.
    pa_stream* Connect(const char* name, const pa_sample_spec& spec, const std::string& device, bool record,
                       const pa_buffer_attr& buffer, const char* role = nullptr);

    /// Runs the loop once; throws AudioError when the connection is gone.
    void Iterate(bool block);
    /// Makes a blocking Iterate return; safe from any thread.
    void Wake() { pa_mainloop_wakeup(loop_); }
    /// Runs the loop until `operation` is done, then lets go of it.
    void Wait(pa_operation* operation);
    /// Throws AudioError when `stream` failed or was ended by the server.
    void CheckStream(pa_stream* stream);

    QString LastError() const;

private:
    void Close();

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

} // namespace VorleQuib
