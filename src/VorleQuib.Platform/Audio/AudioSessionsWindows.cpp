// The audio sessions of the default render endpoint of the multimedia role, through the session manager, and
// the endpoint's own volume. Every interface taken in a call is released in it, on every path.

#include "VorleQuib.Platform/Audio/AudioSessions.h"

#include "VorleQuib.Platform/Audio/Windows/CoreAudio.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

const GUID NoContext{};

// NaN would pass through std::clamp unchanged, so values that are not finite are turned into 0
// first.
double Fraction(float value)
{
    return std::isfinite(value) ? std::clamp(double(value), 0.0, 1.0) : 0.0;
}

// Holds the control interface along with the process, so a session found by Sessions stays usable
// after the enumerator has been released.
struct Session {
    ComRef<IAudioSessionControl2> Control;
    std::int32_t ProcessId = 0;
};

/// The sessions of other programs on `device`: not the system sounds, not without a process.
std::vector<Session> Sessions(IMMDevice* device)
{
    auto manager = CoreAudio::Activate<IAudioSessionManager2>(device, CoreAudio::SessionManagerId);
    if (!manager)
        throw AudioError("no session manager");
    IAudioSessionEnumerator* rawEnumerator = nullptr;
    if (FAILED(manager->GetSessionEnumerator(&rawEnumerator)) || !rawEnumerator)
        throw AudioError("no session enumerator");
    const ComRef<IAudioSessionEnumerator> enumerator(rawEnumerator);
    int count = 0;
    CoreAudio::Check(enumerator->GetCount(&count), "GetCount");
    std::vector<Session> sessions;
    for (int index = 0; index < count; ++index) {
        IAudioSessionControl* raw = nullptr;
        // A session that cannot be fetched is passed over; only a failure of the manager, the
        // enumerator or the count ends the listing.
        if (FAILED(enumerator->GetSession(index, &raw)) || !raw)
            continue;
        auto control = CoreAudio::Wrap<IAudioSessionControl2>(raw, CoreAudio::SessionControl2Id);
        // IsSystemSoundsSession answers yes with S_OK and no with S_FALSE. Both are success codes,
        // so the result is compared with S_OK; SUCCEEDED would leave out every session.
        if (!control || control->IsSystemSoundsSession() == S_OK)
            continue;
        DWORD processId = 0;
        if (FAILED(control->GetProcessId(&processId)) || processId == 0)
            continue;
        sessions.push_back({std::move(control), std::int32_t(processId)});
    }
    return sessions;
}

// Empty when the control does not offer a volume of its own. Callers skip such a session.
ComRef<ISimpleAudioVolume> SimpleVolume(IAudioSessionControl2* control)
{
    void* raw = nullptr;
    if (FAILED(control->QueryInterface(CoreAudio::SimpleVolumeId, &raw)) || !raw)
        return {};
    return ComRef<ISimpleAudioVolume>(static_cast<ISimpleAudioVolume*>(raw));
}

// Throws instead of giving an empty reference, so callers use the device without a test.
ComRef<IMMDevice> Output()
{
    auto device = CoreAudio::DefaultEndpoint(CoreAudio::RenderFlow, CoreAudio::MultimediaRole);
    if (!device)
        throw AudioError("no output device");
    return device;
}

ComRef<IAudioEndpointVolume> EndpointVolume(IMMDevice* device)
{
    auto volume = CoreAudio::Activate<IAudioEndpointVolume>(device, CoreAudio::EndpointVolumeId);
    if (!volume)
        throw AudioError("no endpoint volume");
    return volume;
}

class CoreAudioSessions final : public AudioSessions {
public:
    AudioSessionsReading Read() override
    {
        // First in each method, so that it is destroyed last, after the interfaces taken below it.
        const CoreAudio::Apartment apartment;
        const auto device = Output();
        AudioSessionsReading reading;
        for (const auto& session : Sessions(device.Get())) {
            const auto volume = SimpleVolume(session.Control.Get());
            if (!volume)
                continue;
            AudioSessionEntry state{.ProcessId = session.ProcessId};
            wchar_t* name = nullptr;
            // GetDisplayName allocates the string for its caller, so it is passed to TakeString
            // and not merely read. On failure the name stays empty and the session is still
            // listed.
            if (SUCCEEDED(session.Control->GetDisplayName(&name)) && name)
                state.DisplayName = CoreAudio::TakeString(name);
            ::AudioSessionState systemState = AudioSessionStateInactive;
            // A state that cannot be read counts as not playing.
            state.IsActive = SUCCEEDED(session.Control->GetState(&systemState)) &&
                             DWORD(systemState) == CoreAudio::ActiveState;
            // A session that has just gone away cannot be read: it is left out, not the whole reading.
            float level = 0;
            if (FAILED(volume->GetMasterVolume(&level)))
                continue;
            state.Volume = Fraction(level);
            BOOL muted = FALSE;
            // Unlike the volume above, a mute that cannot be read does not drop the session: it is
            // listed as not muted.
            state.Muted = SUCCEEDED(volume->GetMute(&muted)) && muted != FALSE;
            reading.Sessions.push_back(std::move(state));
        }
        const auto endpoint = EndpointVolume(device.Get());
        BOOL muted = FALSE;
        // The device's own mute and volume are required: a failure here throws and gives up the
        // sessions already collected.
        CoreAudio::Check(endpoint->GetMute(&muted), "GetMute");
        float level = 0;
        CoreAudio::Check(endpoint->GetMasterVolumeLevelScalar(&level), "GetMasterVolumeLevelScalar");
        reading.OutputMuted = muted != FALSE;
        reading.OutputVolume = Fraction(level);
        reading.OutputName = CoreAudio::FriendlyName(device.Get());
        return reading;
    }

    int SetSessionVolumes(const std::function<bool(std::int32_t processId)>& matches, double volume) override
    {
        const CoreAudio::Apartment apartment;
        auto device = Output();
        auto sessions = Sessions(device.Get());
        CoreAudio::Free(device);
        // One session that refuses the change (it may have just gone away) leaves the application's others to
        // be set; only when none could be is it a failure.
        int set = 0;
        // Remembers the last refusal. It stays S_OK when nothing matched or the matching sessions
        // had no volume interface, and then the method returns 0 without an error.
        HRESULT refused = S_OK;
        for (const auto& session : sessions) {
            if (!matches(session.ProcessId))
                continue;
            const auto simple = SimpleVolume(session.Control.Get());
            if (!simple)
                continue;
            // The volume is passed on unclamped, so callers must keep it within 0 to 1.
            if (const HRESULT result = simple->SetMasterVolume(float(volume), &NoContext); FAILED(result)) {
                refused = result;
                continue;
            }
            BOOL muted = FALSE;
            if (volume > 0 && SUCCEEDED(simple->GetMute(&muted)) && muted != FALSE)
                if (const HRESULT result = simple->SetMute(FALSE, &NoContext); FAILED(result)) {
                    // The new volume has been written by now, but a session that stays muted is
                    // not counted as set.
                    refused = result;
                    continue;
                }
            ++set;
        }
        // With three matching sessions of which one refuses, the result is 2 and the refusal is
        // dropped. With all three refusing, the last refusal is thrown.
        if (set == 0)
            CoreAudio::Check(refused, "SetMasterVolume or SetMute");
        return set;
    }

    void SetOutputVolume(double volume) override
    {
        const CoreAudio::Apartment apartment;
        auto device = Output();
        const auto endpoint = EndpointVolume(device.Get());
        CoreAudio::Free(device);
        CoreAudio::Check(endpoint->SetMasterVolumeLevelScalar(float(volume), &NoContext),
                         "SetMasterVolumeLevelScalar");
        // Written after the volume, so raising a muted device from 0 to 0.3 makes it heard at 0.3
        // at once. If the volume write fails, the mute is left alone.
        CoreAudio::Check(endpoint->SetMute(volume <= 0 ? TRUE : FALSE, &NoContext), "SetMute");
    }
};

} // namespace

std::shared_ptr<AudioSessions> AudioSessions::Create()
{
    return std::make_shared<CoreAudioSessions>();
}

} // namespace VorleQuib
