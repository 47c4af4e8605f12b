#include "VorleQuib.Platform/Audio/Audio.h"

#include "AudioProbe.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace std::chrono_literals;

// Under Wine the sound driver speaks to the throw-away desktop's sound server, whose null sink's monitor is one
// of the capture endpoints: a microphone that hears what is played.

TEST(SoundStreamsOnWindows, PlaybackIsHeardByTheMonitorMicrophone)
{
    const auto inputs = AudioInputs();
    const auto monitor =
        std::ranges::find_if(inputs, [](const AudioInput& input) { return input.Name == "Monitor of Null"; });
    ASSERT_NE(monitor, inputs.end()) << "capture endpoints: " << inputs.size();
    EXPECT_TRUE(monitor->Id.startsWith("{0.0.1.")) << monitor->Id;

    MicrophoneCapture microphone(16000, monitor->Id);
    EXPECT_EQ(microphone.DeviceName(), "Monitor of Null");
    ToneProbe heard(16000, 1);
    microphone.OnData([&](std::span<const float> samples) { heard.Add(samples); });
    std::atomic<bool> failed = false;
    microphone.OnStopped([&](std::exception_ptr failure) { failed = bool(failure); });
    microphone.Start();

    ToneSource tone(48000, 550.0);
    SoundPlayback playback(48000, [&](std::span<float> samples) { tone.RenderStereo(samples); });
    playback.Start();

    EXPECT_TRUE(heard.WaitForTone(550.0, 10s)) << heard.Describe(550.0);
    playback.Dispose();
    microphone.Dispose();
    EXPECT_FALSE(failed);
}
