// The default sink of the sound server. Its volume is the loudest channel's, as a fraction of the normal
// volume, and a new level scales every channel alike, so the balance stays.

#include "VorleQuib.Platform/Audio/AudioEndpoint.h"

#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/Audio/Linux/PulseSession.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib::AudioEndpoint {
namespace {

struct Sink {
    std::string Name;
    pa_cvolume Volume;
    Level Current;
};

std::optional<Sink> DefaultSink(PulseSession& session)
{
    const auto device = session.Sink(session.ServerDefaults().Sink);
    if (!device || !pa_cvolume_valid(&device->Volume))
        return std::nullopt;
    const double volume = double(pa_cvolume_max(&device->Volume)) / PA_VOLUME_NORM;
    return Sink{device->Name, device->Volume, {std::clamp(volume, 0.0, 1.0), device->Muted}};
}

} // namespace

std::optional<Level> Read()
{
    try {
        PulseSession session;
        if (const auto sink = DefaultSink(session))
            return sink->Current;
    } catch (const AudioError&) {
    }
    return std::nullopt;
}

bool Update(const std::function<Level(Level current)>& change)
{
    try {
        PulseSession session;
        auto sink = DefaultSink(session);
        if (!sink)
            return false;
        Level next = change(sink->Current);
        next.Volume = std::isfinite(next.Volume) ? std::clamp(next.Volume, 0.0, 1.0) : 0.0;
        pa_cvolume volume = sink->Volume;
        if (!pa_cvolume_scale(&volume, pa_volume_t(std::lround(next.Volume * PA_VOLUME_NORM))))
            return false;
        const bool volumeWritten = session.SetSinkVolume(sink->Name, volume);
        const bool muteWritten = session.SetSinkMute(sink->Name, next.Muted);
        return volumeWritten && muteWritten;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace VorleQuib::AudioEndpoint
