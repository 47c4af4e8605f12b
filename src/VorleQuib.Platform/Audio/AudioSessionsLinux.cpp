// The sound server's playback streams on the default sink stand for the sessions: a stream names the process
// that made it, and its volume and mute are its own. The device is the default sink.

#include "VorleQuib.Platform/Audio/AudioSessions.h"

#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/Audio/Linux/PulseSession.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

// The loudest channel stands for the stream or sink. With PA_VOLUME_NORM at 65536, channels at
// 32768 and 16384 give 0.5; a level boosted above normal reads as 1, and an invalid volume as 0.
double Fraction(const pa_cvolume& volume)
{
    if (!pa_cvolume_valid(&volume))
        return 0;
    return std::clamp(double(pa_cvolume_max(&volume)) / PA_VOLUME_NORM, 0.0, 1.0);
}

// The way back from Fraction: 0.5 becomes 32768. Clamping comes first, so a negative volume cannot
// wrap round to a huge unsigned one.
pa_volume_t ToPulse(double volume)
{
    return pa_volume_t(std::lround(std::clamp(volume, 0.0, 1.0) * PA_VOLUME_NORM));
}

// Keeps no state: each method opens a session of its own and looks up the default sink again.
class PulseAudioSessions final : public AudioSessions {
public:
    AudioSessionsReading Read() override
    {
        PulseSession session;
        const auto sink = session.Sink(session.ServerDefaults().Sink);
        if (!sink)
            throw AudioError("no output device");
        AudioSessionsReading reading{.OutputVolume = Fraction(sink->Volume),
                                     .OutputMuted = sink->Muted,
                                     .OutputName = sink->Description};
        for (const auto& stream : session.PlaybackStreams()) {
            if (stream.Sink != sink->Index || stream.ProcessId <= 0 || !stream.VolumeWritable)
                continue;
            // A corked stream is paused. One that is not corked counts as active even if it plays
            // silence.
            reading.Sessions.push_back({.ProcessId = stream.ProcessId,
                                        .DisplayName = stream.ApplicationName,
                                        .IsActive = !stream.Corked,
                                        .Volume = Fraction(stream.Volume),
                                        .Muted = stream.Muted});
        }
        return reading;
    }

    int SetSessionVolumes(const std::function<bool(std::int32_t processId)>& matches, double volume) override
    {
        PulseSession session;
        const auto sink = session.Sink(session.ServerDefaults().Sink);
        if (!sink)
            throw AudioError("no output device");
        int set = 0;
        for (const auto& stream : session.PlaybackStreams()) {
            // `matches` is asked last, so it sees only streams that Read would also list.
            if (stream.Sink != sink->Index || stream.ProcessId <= 0 || !stream.VolumeWritable ||
                !matches(stream.ProcessId))
                continue;
            pa_cvolume level = stream.Volume;
            // Every channel alike, so that the stream's own balance does not matter.
            pa_cvolume_set(&level, std::max<std::uint8_t>(level.channels, 1), ToPulse(volume));
            // The first refusal ends the call with an exception; streams set before it keep their
            // new volume.
            if (!session.SetStreamVolume(stream.Index, level))
                throw AudioError("setting a stream's volume failed: " + session.LastError());
            // The unmute follows the volume, so the stream comes back at the new level and not at
            // the old one. A volume of 0 leaves the mute as it is.
            if (volume > 0 && stream.Muted && !session.SetStreamMute(stream.Index, false))
                throw AudioError("unmuting a stream failed: " + session.LastError());
            ++set;
        }
        return set;
    }

    void SetOutputVolume(double volume) override
    {
        PulseSession session;
        const auto sink = session.Sink(session.ServerDefaults().Sink);
        if (!sink)
            throw AudioError("no output device");
        pa_cvolume level = sink->Volume;
        // Scaling brings the loudest channel to the new level and keeps the balance: channels at
        // 1.0 and 0.5 set to 0.4 become 0.4 and 0.2. If the sink's volume cannot be scaled, all
        // channels get the same level.
        if (!pa_cvolume_valid(&level) || !pa_cvolume_scale(&level, ToPulse(volume)))
            pa_cvolume_set(&level, std::max<std::uint8_t>(sink->Spec.channels, 1), ToPulse(volume));
        if (!session.SetSinkVolume(sink->Name, level))
            throw AudioError("setting the output volume failed: " + session.LastError());
        if (!session.SetSinkMute(sink->Name, volume <= 0))
            throw AudioError("setting the output mute failed: " + session.LastError());
    }
};

} // namespace

std::shared_ptr<AudioSessions> AudioSessions::Create()
{
    return std::make_shared<PulseAudioSessions>();
}

} // namespace VorleQuib
