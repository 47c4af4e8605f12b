/*
 * Opens microphone, loopback and playback streams on a PulseAudio server and checks them against a
 * tone from another program, a vanished device and an unreachable server. Captured samples go to a
 * ToneProbe, which the test polls, and the end of a stream reaches the test through a promise. The
 * tests share one server, so each that changes its default devices, its modules or the server's
 * address puts them back for the next.
 */
#include "VorleQuib.Platform/Audio/Audio.h"

#include "AudioProbe.h"
#include "support/Pactl.h"
#include "support/Support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace VorleQuib;
using namespace std::chrono_literals;

// These run against the throw-away desktop's sound server: a null sink "null" (whose monitor records what it
// plays) and a null source "silence".

namespace {

/// Plays a tone through paplay until the end of the scope.
class PaplayTone {
public:
    PaplayTone(QTemporaryDir& folder, double frequency)
    {
        ToneSource tone(48000, frequency);
        // Twenty seconds of mono samples, enough to cover two waits of ten seconds each.
        std::vector<float> samples(48000 * 20);
        for (float& sample : samples)
            sample = tone.Next();
        QFile file(folder.filePath("tone.raw"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Raw samples without a header, so the format, channel count and rate given to paplay must
        // match what is written here.
        file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
        file.close();
        paplay_.start("paplay", {"--raw", "--format=float32le", "--channels=1", "--rate=48000", "--device=null",
                                 file.fileName()});
        EXPECT_TRUE(paplay_.waitForStarted());
    }

    ~PaplayTone()
    {
        // The tone may have seconds left to play, so it is stopped and then waited for, which
        // keeps it from sounding into the next test.
        paplay_.kill();
        paplay_.waitForFinished();
    }

private:
    QProcess paplay_;
};

} // namespace

TEST(SoundStreamsOnLinux, MicrophonesAreTheSourcesThatAreNotMonitors)
{
    const auto inputs = AudioInputs();
    ASSERT_FALSE(inputs.empty());
    // The name is borrowed from the first entry, so this check pins the id and not the wording of
    // the name.
    EXPECT_NE(std::ranges::find(inputs, AudioInput{"silence", inputs.front().Name}), inputs.end());
    for (const auto& input : inputs)
        EXPECT_FALSE(input.Id.endsWith(".monitor")) << input.Id;
}

TEST(SoundStreamsOnLinux, AMonitorAsTheDefaultSourceIsNoMicrophone)
{
    // What the server does when no microphone is plugged in: its default source becomes a sink's monitor.
    Pactl({"set-default-source", "null.monitor"});
    try {
        // No id means the default source, which is now a monitor and must be refused.
        MicrophoneCapture microphone(16000, std::nullopt);
        ADD_FAILURE() << "opened " << microphone.DeviceName().toStdString();
    } catch (const AudioError& error) {
        EXPECT_STREQ(error.what(), "no microphone");
    }
    // An unknown id falls back on the default source. It therefore fails while that is a monitor
    // and succeeds once it is "silence" again.
    EXPECT_THROW(MicrophoneCapture(16000, QString("nothing")), AudioError);
    Pactl({"set-default-source", "silence"});
    EXPECT_NO_THROW(MicrophoneCapture(16000, QString("nothing")));
}

TEST(SoundStreamsOnLinux, ToneFromAnotherProgramReachesMicrophoneAndLoopback)
{
    QTemporaryDir folder;
    // The monitor of the null sink stands in for a microphone that hears the speakers.
    MicrophoneCapture microphone(16000, QString("null.monitor"));
    ToneProbe heard(16000, 1);
    microphone.OnData([&](std::span<const float> samples) { heard.Add(samples); });
    microphone.Start();
    LoopbackCapture loopback;
    EXPECT_EQ(loopback.DeviceName(), "Null");
    // The loopback chooses its own format, and the probe needs the channel count to pick out the
    // first channel.
    ToneProbe looped(loopback.Format().SampleRate, loopback.Format().Channels);
    loopback.OnData([&](std::span<const float> samples) { looped.Add(samples); });
    loopback.Start();

    // Started after both captures, so they are already listening when it begins. At an amplitude
    // of 0.5 its level is about 0.35, well over the 0.1 that the probe asks for.
    PaplayTone tone(folder, 660.0);
    EXPECT_TRUE(heard.WaitForTone(660.0, 10s)) << heard.Describe(660.0);
    EXPECT_TRUE(looped.WaitForTone(660.0, 10s)) << looped.Describe(660.0);
}

TEST(SoundStreamsOnLinux, RemovingTheDeviceEndsTheStreamsWithAFailure)
{
    LoopbackCapture loopback;
    std::promise<std::exception_ptr> loopbackEnded;
    // A promise takes a value only once, so this also relies on the stream reporting its end no
    // more than once.
    loopback.OnStopped([&](std::exception_ptr failure) { loopbackEnded.set_value(failure); });
    loopback.Start();
    // Plays silence, since the test is only about how the stream ends.
    SoundPlayback playback(48000, [](std::span<float> samples) { std::ranges::fill(samples, 0.0f); });
    std::promise<std::exception_ptr> playbackFailed;
    playback.OnFailed([&](std::exception_ptr failure) { playbackFailed.set_value(failure); });
    playback.Start();

    MicrophoneCapture microphone(16000, QString("null.monitor"));
    std::promise<std::exception_ptr> microphoneEnded;
    microphone.OnStopped([&](std::exception_ptr failure) { microphoneEnded.set_value(failure); });
    microphone.Start();

    // Unloading by name removes the null sink that all three streams depend on, and its monitor
    // with it.
    Pactl({"unload-module", "module-null-sink"});
    // Put the desktop's sink back for whatever runs next.
    Pactl({"load-module", "module-null-sink", "sink_name=null", "sink_properties=device.description=Null"});
    // A newly loaded sink need not become the default, so that is set explicitly.
    Pactl({"set-default-sink", "null"});

    for (auto* ended : {&loopbackEnded, &playbackFailed, &microphoneEnded}) {
        auto future = ended->get_future();
        // Checked before get(), which would block without end if a stream never reported.
        ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
        const auto failure = future.get();
        // A null pointer would mean an end without a failure, and rethrowing it is undefined, so
        // the test stops here.
        ASSERT_NE(failure, nullptr);
        try {
            std::rethrow_exception(failure);
        } catch (const AudioError& error) {
            EXPECT_TRUE(QString(error.what()).startsWith("sound stream ended: ")) << error.what();
        }
    }
}

TEST(SoundStreamsOnLinux, WithoutASoundServerNothingOpens)
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    EXPECT_THROW(LoopbackCapture(), AudioError);
    EXPECT_THROW(SoundPlayback(48000, [](std::span<float>) {}), AudioError);
    // Listing the inputs gives an empty list where opening a stream throws.
    EXPECT_TRUE(AudioInputs().empty());
    qputenv("PULSE_SERVER", server);
}
