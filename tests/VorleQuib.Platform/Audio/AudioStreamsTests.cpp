/*
 * Plays and records through real audio devices to check the streams' data, timing and shutdown.
 * Handlers are set before Start() and report through atomics or a promise, because they are called
 * while the test's own thread sleeps or blocks. One test sends a generated tone to the output and
 * looks for its frequency in the loopback capture. The others cover Dispose() from inside a
 * handler, before Start() and twice, and the rate at which microphone samples arrive.
 */
#include "VorleQuib.Platform/Audio/Audio.h"

#include "AudioProbe.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <thread>

using namespace VorleQuib;
using namespace std::chrono_literals;

namespace {

/// Wine's sound driver has no loopback capture: it refuses the capture service of an output device.
std::unique_ptr<LoopbackCapture> OpenLoopback()
{
    try {
        return std::make_unique<LoopbackCapture>();
    } catch (const AudioError& error) {
        // Both conditions must hold, so on real Windows, or with another message, the error goes
        // on to fail the test.
        if (qEnvironmentVariableIsSet("WINEPREFIX") && QString(error.what()) == "no capture client")
            return nullptr;
        throw;
    }
}

} // namespace

TEST(SoundStreams, PlaybackIsHeardThroughLoopback)
{
    const auto opened = OpenLoopback();
    if (!opened)
        GTEST_SKIP() << "Wine records no loopback";
    LoopbackCapture& loopback = *opened;
    ASSERT_GT(loopback.Format().Channels, 0);
    ASSERT_GT(loopback.Format().SampleRate, 0);
    EXPECT_TRUE(loopback.Format().IsFloat);
    // The probe takes the loopback's own rate and channel count, which may differ from the 48000
    // Hz that the tone is rendered at.
    ToneProbe probe(loopback.Format().SampleRate, loopback.Format().Channels);
    loopback.OnData([&](std::span<const float> samples) { probe.Add(samples); });
    std::atomic<bool> stoppedWithFailure = false;
    // An empty exception pointer means an ordinary stop, so the flag is set by a real failure
    // alone.
    loopback.OnStopped([&](std::exception_ptr failure) { stoppedWithFailure = bool(failure); });
    loopback.Start();

    ToneSource tone(48000, 440.0);
    SoundPlayback playback(48000, [&](std::span<float> samples) { tone.RenderStereo(samples); });
    std::atomic<bool> playbackFailed = false;
    playback.OnFailed([&](std::exception_ptr) { playbackFailed = true; });
    playback.Start();

    EXPECT_TRUE(probe.WaitForTone(440.0, 10s)) << probe.Describe(440.0);
    playback.Dispose();
    loopback.Dispose();
    EXPECT_FALSE(playbackFailed);
    EXPECT_FALSE(stoppedWithFailure);
}

TEST(SoundStreams, DisposeFromTheHandlerEndsWithoutAFailure)
{
    MicrophoneCapture microphone(48000, std::nullopt);
    std::promise<std::exception_ptr> stopped;
    std::atomic<int> callsAfterDispose = 0;
    std::atomic<bool> disposed = false;
    microphone.OnData([&](std::span<const float>) {
        // exchange() returns the value from before: the first call sees false and disposes, and a
        // later one would see true and be counted.
        if (disposed.exchange(true))
            ++callsAfterDispose;
        else
            microphone.Dispose();
    });
    microphone.OnStopped([&](std::exception_ptr failure) { stopped.set_value(failure); });
    microphone.Start();

    auto ended = stopped.get_future();
    // This blocks the thread without running an event loop, so the stop has to be reported from
    // another thread. The time limit turns a deadlock of Dispose() with its own handler into a
    // failure.
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(ended.get(), nullptr);
    EXPECT_EQ(callsAfterDispose, 0);
    microphone.Dispose();
}

TEST(SoundStreams, DisposeBeforeStartAndTwiceIsHarmless)
{
    MicrophoneCapture microphone(16000, QString("no such microphone"));
    EXPECT_EQ(microphone.SampleRate(), 16000);
    bool stopped = false;
    microphone.OnStopped([&](std::exception_ptr) { stopped = true; });
    microphone.Dispose();
    microphone.Dispose();
    // Start() after Dispose() must neither throw nor lead to a call of the stop handler.
    microphone.Start();
    EXPECT_FALSE(stopped);

    SoundPlayback playback(48000, [](std::span<float> samples) { std::ranges::fill(samples, 0.0f); });
    playback.Dispose();
}

TEST(SoundStreams, MicrophoneRecordsMonoAtTheRateAskedFor)
{
    // An unknown identifier opens the default microphone.
    MicrophoneCapture microphone(16000, QString("no such microphone"));
    std::atomic<std::size_t> received = 0;
    microphone.OnData([&](std::span<const float> samples) { received += samples.size(); });
    microphone.Start();
    const auto start = std::chrono::steady_clock::now();
    while (received < 16000 && std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::sleep_for(10ms);
    microphone.Dispose();
    // A second of mono samples arrives in about a second.
    EXPECT_GE(received, 16000u);
    // The 3200 samples allow for 0.2 seconds of buffering. Stereo data would arrive at 32000
    // samples a second and end the loop after about 0.5 seconds, where the limit is only 8000 +
    // 3200 = 11200, so the 16000 received would fail.
    EXPECT_LT(double(received),
              16000.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() + 3200);
}
