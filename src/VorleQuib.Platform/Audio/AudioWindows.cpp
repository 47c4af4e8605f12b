/*
 * Opens recording, loopback and playback streams through the Windows audio client in shared mode.
 * Each Open function finds its device, has Prepare initialize a client on it, and wraps the client
 * in an engine that is returned with the device's name and the stream's format. An engine's Run
 * starts the client and then sleeps and moves samples in turn until the StreamControl says to
 * stop. The engines poll and wait for no event, so a stop is noticed after one short sleep at
 * most, apart from the time a handler takes.
 */
#include "VorleQuib.Platform/Audio/Engines.h"
#include "VorleQuib.Platform/Audio/Windows/CoreAudio.h"

#include <array>
#include <limits>
#include <thread>
#include <vector>

namespace VorleQuib {
namespace {

using namespace std::chrono_literals;

constexpr REFERENCE_TIME BufferDuration = 1'000'000; // 100 ms in units of 100 ns
constexpr DWORD ConvertFlags = 0x88000000;           // automatic PCM conversion, default-quality resampling
constexpr DWORD LoopbackFlag = 0x20000;
constexpr DWORD SilentFlag = 2;
// Both poll times are well below the 100 ms buffer, so a turn that comes late does not at once
// lose recorded samples or let the playback run dry.
constexpr auto CapturePoll = 10ms;
constexpr auto PlaybackPoll = 20ms;

/// Frees the system's copy of a wave format.
struct TaskMemory {
    void* Pointer = nullptr;
    ~TaskMemory() { CoTaskMemFree(Pointer); }
};

struct Prepared {
    ComRef<IAudioClient> Client;
    StreamFormat Format;
};

/// Activates the client on `device` and initializes it in shared mode with `format`, or the device's mix format
/// (which must be float) when `format` is null.
Prepared Prepare(IMMDevice* device, const std::byte* format, DWORD flags, const char* noClient,
                 PlaybackCategory category = PlaybackCategory::Media)
{
    Prepared prepared{CoreAudio::Activate<IAudioClient>(device, CoreAudio::AudioClientId), {}};
    if (!prepared.Client)
        throw AudioError(noClient);
    if (category == PlaybackCategory::Alerts) {
        // The category must be set before Initialize; a system without it plays the stream as any other.
        static const IID audioClient2 = {
            0x726778cd, 0xf60a, 0x4eda, {0x82, 0xde, 0xe4, 0x76, 0x10, 0xcd, 0x78, 0xaa}};
        IAudioClient2* client2 = nullptr;
        // Failing to get this interface or to set the category is not an error, so alerts are
        // still played.
        if (SUCCEEDED(prepared.Client->QueryInterface(audioClient2, reinterpret_cast<void**>(&client2))) &&
            client2) {
            AudioClientProperties properties{};
            properties.cbSize = sizeof(properties);
            properties.eCategory = AudioCategory_Alerts;
            client2->SetClientProperties(&properties);
            client2->Release();
        }
    }
    // Declared outside the branch because `format` may point into this memory, which must last
    // until Initialize has read it.
    TaskMemory mixFormat;
    if (!format) {
        WAVEFORMATEX* mix = nullptr;
        CoreAudio::Check(prepared.Client->GetMixFormat(&mix), "GetMixFormat");
        mixFormat.Pointer = mix;
        const auto* bytes = reinterpret_cast<const std::byte*>(mix);
        // The header is followed by cbSize further bytes. An extensible format has 22 of them, so
        // the span covers 18 + 22 = 40 bytes.
        prepared.Format = StreamFormat::From(std::span(bytes, sizeof(WAVEFORMATEX) + mix->cbSize));
        // CaptureEngine reads the packets as 32-bit floats without converting them, so any other
        // mix format is refused here.
        if (!prepared.Format.IsFloat || prepared.Format.BitsPerSample != 32 || prepared.Format.Channels < 1)
            throw AudioError("unsupported mix format (" + prepared.Format.ToString() + ")");
        format = bytes;
    } else {
        // The caller's pointer carries no length: it must point to at least WaveFormatSize bytes.
        prepared.Format = StreamFormat::From(std::span(format, WaveFormatSize));
    }
    CoreAudio::Check(prepared.Client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, BufferDuration, 0,
                                                 reinterpret_cast<const WAVEFORMATEX*>(format), nullptr),
                     "IAudioClient.Initialize");
    return prepared;
}

/// Records a microphone or, in loopback, what the output device plays.
class CaptureEngine : public StreamEngine {
public:
    explicit CaptureEngine(Prepared prepared)
        : client_(std::move(prepared.Client)), channels_(prepared.Format.Channels)
    {
        // Services can be had only from an initialized client, which is why the engine takes what
        // Prepare returns.
        capture_ = CoreAudio::Service<IAudioCaptureClient>(client_.Get(), CoreAudio::CaptureClientId);
        if (!capture_)
            throw AudioError("no capture client");
    }

    void Run(StreamControl& control) override
    {
        // COM is set up per thread, and Run works on the stream's thread, not on the one that
        // opened the device.
        const CoreAudio::Apartment apartment;
        CoreAudio::Check(client_->Start(), "IAudioClient.Start");
        try {
            while (!control.Stopping()) {
                std::this_thread::sleep_for(CapturePoll);
                Drain(control);
            }
        } catch (...) {
            // The result of Stop is ignored, so the failure that ended the recording is the one
            // passed on.
            client_->Stop();
            throw;
        }
        client_->Stop();
    }

private:
    // Empties the client's queue, since several packets may have gathered during one sleep.
    // Stopping is asked before each one, as the handler may have ended the stream.
    void Drain(StreamControl& control)
    {
        while (!control.Stopping()) {
            UINT32 packet = 0;
            CoreAudio::Check(capture_->GetNextPacketSize(&packet), "GetNextPacketSize");
            if (packet == 0)
                return;
            BYTE* data = nullptr;
            UINT32 frames = 0;
            DWORD flags = 0;
            CoreAudio::Check(capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr), "GetBuffer");
            // Each buffer taken must be given back before the next one is asked for. The
            // destructor does this at the end of every turn, also when the size check or the
            // handler throws.
            struct Release {
                IAudioCaptureClient* Capture;
                UINT32 Frames;
                ~Release() { Capture->ReleaseBuffer(Frames); }
            } release{capture_.Get(), frames};
            // 480 frames of 2 channels are 960 samples. The product is formed in 64 bits, so it
            // cannot wrap before it is compared with the limit.
            const std::uint64_t count = std::uint64_t(frames) * std::uint64_t(channels_);
            if (count > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
                throw AudioError("capture packet too large");
            // With the silent flag set, the buffer's contents mean nothing and must not be read,
            // so zeros of the same length are delivered to keep the timing.
            if ((flags & SilentFlag) || !data) {
                if (silence_.size() < count)
                    silence_.resize(count, 0.0f);
                control.Deliver(std::span<const float>(silence_.data(), count));
            } else {
                control.Deliver(std::span(reinterpret_cast<const float*>(data), count));
            }
        }
    }

    ComRef<IAudioClient> client_;
    ComRef<IAudioCaptureClient> capture_;
    std::int32_t channels_;
    std::vector<float> silence_;
};

/// Plays what the owner renders, as stereo floats.
class PlaybackEngine : public StreamEngine {
public:
    explicit PlaybackEngine(Prepared prepared) : client_(std::move(prepared.Client))
    {
        CoreAudio::Check(client_->GetBufferSize(&bufferFrames_), "GetBufferSize");
        render_ = CoreAudio::Service<IAudioRenderClient>(client_.Get(), CoreAudio::RenderClientId);
        if (!render_)
            throw AudioError("no render client");
    }

    void Run(StreamControl& control) override
    {
        const CoreAudio::Apartment apartment;
        try {
            // Filled before Start so that playing does not begin with a gap.
            Fill(control);
            CoreAudio::Check(client_->Start(), "IAudioClient.Start");
            while (!control.Stopping()) {
                std::this_thread::sleep_for(PlaybackPoll);
                Fill(control);
            }
        } catch (...) {
            client_->Stop();
            throw;
        }
        client_->Stop();
    }

private:
    void Fill(StreamControl& control)
    {
        UINT32 padding = 0;
        CoreAudio::Check(client_->GetCurrentPadding(&padding), "GetCurrentPadding");
        // Padding is what is still queued: with 4800 frames in the buffer and 3840 queued, 960 are
        // free, which is 1920 floats. The minimum keeps the unsigned subtraction from going below
        // 0.
        const UINT32 free = bufferFrames_ - std::min(padding, bufferFrames_);
        if (free == 0)
            return;
        BYTE* data = nullptr;
        CoreAudio::Check(render_->GetBuffer(free, &data), "GetBuffer");
        // The factor 2 relies on OpenPlayback asking for two channels; a change there must be made
        // here too.
        control.Fill(std::span(reinterpret_cast<float*>(data), std::size_t(free) * 2));
        CoreAudio::Check(render_->ReleaseBuffer(free, 0), "ReleaseBuffer");
    }

    ComRef<IAudioClient> client_;
    ComRef<IAudioRenderClient> render_;
    UINT32 bufferFrames_ = 0;
};

// Callers keep the returned array in a local while Prepare runs, because Prepare gets only a
// pointer to it.
std::array<std::byte, WaveFormatSize> FloatFormat(std::int32_t sampleRate, std::int32_t channels)
{
    std::array<std::byte, WaveFormatSize> format;
    WriteFloatFormat(format, sampleRate, channels);
    return format;
}

} // namespace

std::vector<AudioInput> AudioInputs()
{
    const CoreAudio::Apartment apartment;
    return CoreAudio::Inputs();
}

namespace AudioEngines {

Opened OpenMicrophone(std::int32_t sampleRate, const std::optional<QString>& deviceId)
{
    const CoreAudio::Apartment apartment;
    auto device = CoreAudio::Input(deviceId.value_or(QString()));
    // Reached when the device asked for is not found, and also when none was named.
    if (!device)
        device = CoreAudio::DefaultInput();
    if (!device)
        throw AudioError("no microphone");
    const QString name = CoreAudio::FriendlyName(device.Get());
    const auto format = FloatFormat(sampleRate, 1);
    auto prepared = Prepare(device.Get(), format.data(), ConvertFlags, "the microphone has no audio client");
    // Copied first: the engine in the braces below is built before the format is read, and
    // `prepared` has been moved from by then.
    const StreamFormat streamFormat = prepared.Format;
    return {std::make_shared<CaptureEngine>(std::move(prepared)), name, streamFormat};
}

Opened OpenLoopback()
{
    const CoreAudio::Apartment apartment;
    const auto device = CoreAudio::DefaultEndpoint(CoreAudio::RenderFlow, CoreAudio::MultimediaRole);
    if (!device)
        throw AudioError("no output device");
    const QString name = CoreAudio::FriendlyName(device.Get());
    // A null format selects the device's own mix format, so no conversion flags are passed. The
    // device is an output one; the loopback flag is what lets a capture client read from it.
    auto prepared = Prepare(device.Get(), nullptr, LoopbackFlag, "the output device has no audio client");
    const StreamFormat streamFormat = prepared.Format;
    return {std::make_shared<CaptureEngine>(std::move(prepared)), name, streamFormat};
}

Opened OpenPlayback(std::int32_t sampleRate, PlaybackCategory category)
{
    const CoreAudio::Apartment apartment;
    const auto device = CoreAudio::DefaultEndpoint(CoreAudio::RenderFlow, CoreAudio::MultimediaRole);
    if (!device)
        throw AudioError("no output device");
    const QString name = CoreAudio::FriendlyName(device.Get());
    const auto format = FloatFormat(sampleRate, 2);
    // The conversion flags let the caller's rate differ from the device's, so the stream runs at
    // the rate asked for.
    auto prepared =
        Prepare(device.Get(), format.data(), ConvertFlags, "the output device has no audio client", category);
    const StreamFormat streamFormat = prepared.Format;
    return {std::make_shared<PlaybackEngine>(std::move(prepared)), name, streamFormat};
}

} // namespace AudioEngines
} // namespace VorleQuib
