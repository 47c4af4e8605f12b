// The endpoint volume of the default render device for the multimedia role.

#include "VorleQuib.Platform/Audio/AudioEndpoint.h"

#include "VorleQuib.Platform/Audio/Windows/CoreAudio.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib::AudioEndpoint {
namespace {

// Gives an empty reference when there is no default device, which both callers test before they
// use it.
ComRef<IAudioEndpointVolume> Open()
{
    ComRef<IMMDevice> device = CoreAudio::DefaultEndpoint(CoreAudio::RenderFlow, CoreAudio::MultimediaRole);
    if (!device)
        return {};
    auto volume = CoreAudio::Activate<IAudioEndpointVolume>(device.Get(), CoreAudio::EndpointVolumeId);
    CoreAudio::Free(device);
    return volume;
}

// Both values must be readable, so a level is never half filled in. A volume that is not a finite
// number counts as 0, because clamping alone would let NaN through.
std::optional<Level> ReadFrom(IAudioEndpointVolume& volume)
{
    float level = 0;
    BOOL muted = FALSE;
    if (FAILED(volume.GetMasterVolumeLevelScalar(&level)) || FAILED(volume.GetMute(&muted)))
        return std::nullopt;
    return Level{std::isfinite(level) ? std::clamp(double(level), 0.0, 1.0) : 0.0, muted != FALSE};
}

} // namespace

std::optional<Level> Read()
{
    // Declared before the interface and so destroyed after it: the interface is released while the
    // apartment still stands.
    const CoreAudio::Apartment apartment;
    ComRef<IAudioEndpointVolume> volume = Open();
    return volume ? ReadFrom(*volume.Get()) : std::nullopt;
}

bool Update(const std::function<Level(Level current)>& change)
{
    const CoreAudio::Apartment apartment;
    try {
        ComRef<IAudioEndpointVolume> volume = Open();
        if (!volume)
            return false;
        const std::optional<Level> current = ReadFrom(*volume.Get());
        if (!current)
            return false;
        Level next = change(*current);
        next.Volume = std::isfinite(next.Volume) ? std::clamp(next.Volume, 0.0, 1.0) : 0.0;
        const GUID noContext{};
        // Both writes are made before either result is looked at, so a refused volume does not
        // keep the mute from being set. A returned volume of 1.4 arrives here as 1.0.
        const HRESULT written = volume->SetMasterVolumeLevelScalar(float(next.Volume), &noContext);
        const HRESULT muted = volume->SetMute(next.Muted ? TRUE : FALSE, &noContext);
        return SUCCEEDED(written) && SUCCEEDED(muted);
    } catch (const std::exception&) {
        // Also reached when `change` throws, in which case nothing has been written yet.
        return false;
    }
}

} // namespace VorleQuib::AudioEndpoint
