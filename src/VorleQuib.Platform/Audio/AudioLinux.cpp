/*
 * Opens recording and playback streams on the sound server and lists its microphones. Each Open
 * function looks its device up through a new session, then hands that session to an engine, which
 * connects a stream on it and keeps it for as long as the stream lives. An engine's Run starts the
 * stream, then takes turns between moving samples through the StreamControl and letting the
 * session iterate, until the control says to stop. Recording and playback differ in who makes the
 * samples: a capture delivers what the server has recorded, a playback has the owner fill the
 * server's buffer.
 */
#include "VorleQuib.Platform/Audio/Engines.h"
#include "VorleQuib.Platform/Audio/Linux/PulseSession.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace VorleQuib {
namespace {

constexpr std::uint32_t BufferMilliseconds = 100;
constexpr std::uint32_t CaptureChunkMilliseconds = 10;
constexpr std::uint32_t PlaybackChunkMilliseconds = 20;

// Length of a stretch of sound in bytes, in whole frames: 100 ms of mono floats at 48000 Hz is
// 4800 frames of 4 bytes, 19200 bytes.
std::uint32_t Bytes(const pa_sample_spec& spec, std::uint32_t milliseconds)
{
    return std::uint32_t(pa_usec_to_bytes(pa_usec_t(milliseconds) * 1000, &spec));
}

/// Records one source: a microphone, or the monitor of the output device.
class CaptureEngine : public StreamEngine {
public:
    CaptureEngine(std::unique_ptr<PulseSession> session, const char* name, const pa_sample_spec& spec,
                  const std::string& source)
        : session_(std::move(session))
    {
        // For a recording only maxlength and fragsize count; -1 leaves a field to the server.
        // Fragments of 10 ms keep the delay short, while the 100 ms limit gives a slow handler
        // some room before samples are lost.
        const pa_buffer_attr buffer{.maxlength = Bytes(spec, BufferMilliseconds),
                                    .tlength = std::uint32_t(-1),
                                    .prebuf = std::uint32_t(-1),
                                    .minreq = std::uint32_t(-1),
                                    .fragsize = Bytes(spec, CaptureChunkMilliseconds)};
        stream_ = session_->Connect(name, spec, source, true, buffer);
    }

    ~CaptureEngine() override
    {
        // The destructor's body runs before the members are destroyed, so the stream is let go
        // while its session still exists.
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }

    void Run(StreamControl& control) override
    {
        session_->Wait(pa_stream_cork(stream_, 0, nullptr, nullptr));
        while (!control.Stopping()) {
            session_->CheckStream(stream_);
            // Takes everything that is readable before the session iterates again. Stopping is
            // asked before each fragment, because a handler may dispose of the stream in the
            // middle of a run.
            while (!control.Stopping() && pa_stream_readable_size(stream_) > 0) {
                const void* data = nullptr;
                std::size_t bytes = 0;
                if (pa_stream_peek(stream_, &data, &bytes) < 0)
                    throw AudioError("reading a sound stream failed: " + session_->LastError());
                // No bytes means the buffer is empty and there is nothing to drop, so the loop is
                // left before pa_stream_drop. A null pointer with a length above 0 is a hole
                // instead, and that one must be dropped.
                if (bytes == 0)
                    break;
                // Counts single floats, not frames: 1920 bytes are 480 floats, which in stereo are
                // 240 frames.
                const std::size_t count = bytes / sizeof(float);
                if (data) {
                    control.Deliver(std::span(static_cast<const float*>(data), count));
                } else {
                    // A hole in the recording: silence of the same length, from one reused buffer.
                    if (silence_.size() < count)
                        silence_.resize(count, 0.0f);
                    // Only the first `count` samples are handed over, as the buffer may have grown
                    // for a longer hole before.
                    control.Deliver(std::span(silence_.data(), count));
                }
                // The peeked memory belongs to the server's buffer and is valid only until the
                // drop, so the drop comes after the delivery.
                pa_stream_drop(stream_);
            }
            if (!control.Stopping())
                session_->Iterate(true);
        }
    }

    void Wake() override { session_->Wake(); }

private:
    std::unique_ptr<PulseSession> session_;
    pa_stream* stream_ = nullptr;
    // Only ever grows and is never written to after that, so it holds zeros throughout.
    std::vector<float> silence_;
};

/// Plays what the owner renders, as stereo floats, on the output device.
class PlaybackEngine : public StreamEngine {
public:
    PlaybackEngine(std::unique_ptr<PulseSession> session, const pa_sample_spec& spec, const std::string& sink,
                   const char* role)
        : session_(std::move(session)), spec_(spec)
    {
        // Aims at 100 ms of queued sound and has the server ask for at least 20 ms at a time,
        // which avoids many tiny writes. With prebuf left to the server, playing begins once the
        // target length has been queued.
        const pa_buffer_attr buffer{.maxlength = std::uint32_t(-1),
                                    .tlength = Bytes(spec, BufferMilliseconds),
                                    .prebuf = std::uint32_t(-1),
                                    .minreq = Bytes(spec, PlaybackChunkMilliseconds),
                                    .fragsize = std::uint32_t(-1)};
        stream_ = session_->Connect("VorleQuib playback", spec, sink, false, buffer, role);
    }

    ~PlaybackEngine() override
    {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }

    void Run(StreamControl& control) override
    {
        // The stream starts with a full buffer.
        Fill(control);
        session_->Wait(pa_stream_cork(stream_, 0, nullptr, nullptr));
        while (!control.Stopping()) {
            session_->CheckStream(stream_);
            Fill(control);
            if (!control.Stopping())
                session_->Iterate(true);
        }
    }

    void Wake() override { session_->Wake(); }

private:
    void Fill(StreamControl& control)
    {
        // A stereo float frame is 8 bytes, and the server takes whole frames only. With 1003 bytes
        // writable, 1000 are used: 250 floats, or 125 frames.
        const std::size_t frameBytes = pa_frame_size(&spec_);
        std::size_t bytes = pa_stream_writable_size(stream_);
        // The call reports failure as the largest size_t, so this is tested before the rounding
        // below changes the value.
        if (bytes == std::size_t(-1))
            throw AudioError("writing a sound stream failed: " + session_->LastError());
        bytes -= bytes % frameBytes;
        if (bytes == 0)
            return;
        void* data = nullptr;
        if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || !data)
            throw AudioError("writing a sound stream failed: " + session_->LastError());
        // pa_stream_begin_write may change the size it was asked for, so the new size is rounded
        // again.
        bytes -= bytes % frameBytes;
        control.Fill(std::span(static_cast<float*>(data), bytes / sizeof(float)));
        // Hands back the very memory that pa_stream_begin_write lent, so no free callback is
        // given.
        if (pa_stream_write(stream_, data, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            throw AudioError("writing a sound stream failed: " + session_->LastError());
    }

    std::unique_ptr<PulseSession> session_;
    pa_sample_spec spec_;
    pa_stream* stream_ = nullptr;
};

// Floats in the machine's own byte order, so that the engines can treat the stream's memory as a
// float array. The channel count must fit in 8 bits.
pa_sample_spec FloatSpec(std::int32_t sampleRate, std::int32_t channels)
{
    return {
        .format = PA_SAMPLE_FLOAT32NE, .rate = std::uint32_t(sampleRate), .channels = std::uint8_t(channels)};
}

// Runs before a session is opened, so a bad rate fails without reaching the server. Zero and
// negative rates are caught by the first test, before the cast to unsigned.
void CheckRate(std::int32_t sampleRate)
{
    if (sampleRate <= 0 || std::uint32_t(sampleRate) > PA_RATE_MAX)
        throw AudioError(QStringLiteral("unsupported sample rate %1").arg(sampleRate));
}

} // namespace

std::vector<AudioInput> AudioInputs()
{
    std::vector<AudioInput> inputs;
    try {
        PulseSession session;
        for (const auto& source : session.Sources()) {
            // A monitor records an output device, not a microphone.
            if (source.IsMonitor || source.Name.empty())
                continue;
            const QString id = QString::fromStdString(source.Name);
            inputs.push_back({id, source.Description.isEmpty() ? id : source.Description});
        }
    } catch (const AudioError&) {
        // An error part of the way through also gives an empty list, not the microphones found so
        // far.
        return {};
    }
    return inputs;
}

namespace AudioEngines {

Opened OpenMicrophone(std::int32_t sampleRate, const std::optional<QString>& deviceId)
{
    CheckRate(sampleRate);
    auto session = std::make_unique<PulseSession>();
    auto device = session->Source(deviceId.value_or(QString()).toStdString());
    // Without a microphone the server's default source is an output's monitor: recording it would capture what
    // the speakers play. A monitor named on purpose is still opened.
    if (!device) {
        // The fallback is used both when no device was named and when the named one is not found.
        device = session->Source(session->ServerDefaults().Source);
        if (device && device->IsMonitor)
            device.reset();
    }
    if (!device)
        throw AudioError("no microphone");
    auto engine = std::make_shared<CaptureEngine>(std::move(session), "VorleQuib microphone",
                                                  FloatSpec(sampleRate, 1), device->Name);
    // Reports the rate and the single channel that were asked for, whatever the source itself
    // uses; the server converts.
    return {engine, device->Description, StreamFormat::Float(sampleRate, 1)};
}

Opened OpenLoopback()
{
    auto session = std::make_unique<PulseSession>();
    const auto sink = session->Sink(session->ServerDefaults().Sink);
    if (!sink || sink->Monitor.empty())
        throw AudioError("no output device");
    // The server mixes in the sink's own rate and channels; it hands them over as floats.
    const auto spec = FloatSpec(std::int32_t(sink->Spec.rate), sink->Spec.channels);
    // The sink's values go into the spec unchecked, so they are tested here, before the engine
    // connects with them.
    if (!pa_sample_spec_valid(&spec))
        throw AudioError("unsupported mix format (" +
                         StreamFormat::Float(std::int32_t(sink->Spec.rate), sink->Spec.channels).ToString() +
                         ")");
    auto engine =
        std::make_shared<CaptureEngine>(std::move(session), "VorleQuib loopback", spec, sink->Monitor);
    return {engine, sink->Description, StreamFormat::Float(std::int32_t(spec.rate), spec.channels)};
}

Opened OpenPlayback(std::int32_t sampleRate, PlaybackCategory category)
{
    CheckRate(sampleRate);
    auto session = std::make_unique<PulseSession>();
    const auto sink = session->Sink(session->ServerDefaults().Sink);
    if (!sink)
        throw AudioError("no output device");
    // The sound server's name for alerts is "event".
    auto engine = std::make_shared<PlaybackEngine>(std::move(session), FloatSpec(sampleRate, 2), sink->Name,
                                                   category == PlaybackCategory::Alerts ? "event" : nullptr);
    return {engine, sink->Description, StreamFormat::Float(sampleRate, 2)};
}

} // namespace AudioEngines
} // namespace VorleQuib
