#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/SoundFile/SoundFile.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace VorleQuib;
using namespace std::chrono_literals;

namespace {

QString AlarmSound(const char* name)
{
    return AppPaths::Asset(QStringLiteral("timer-sounds/%1.mp3").arg(name));
}

/// The loudest sample that the null sink's monitor heard lately. Fed on the capture's thread.
class Loudness {
public:
    void Add(std::span<const float> samples)
    {
        float peak = 0;
        for (float value : samples)
            peak = std::max(peak, std::abs(value));
        recent_ = peak;
        if (peak > loudest_)
            loudest_ = peak;
    }
    float Loudest() const { return loudest_; }
    float Recent() const { return recent_; }
    void Forget() { loudest_ = 0; }

private:
    std::atomic<float> loudest_ = 0;
    std::atomic<float> recent_ = 0;
};

} // namespace

// The sounds are synthesised as whole turns of a loop that begin and end in silence, so a decoder that takes
// the encoder's padding off gives back the turn exactly and a loop joins without a click.
TEST(SoundFile, DecodesEachAlarmSoundAsOneSilentEndedTurn)
{
    const struct {
        const char* name;
        double seconds;
    } cases[] = {
        {"pomodoro-sharp", 0.9}, {"pomodoro-buzz", 1.1}, {"pomodoro-wake", 2.0}, {"pomodoro-click", 0.5}};
    for (const auto& [name, seconds] : cases) {
        const DecodedSound sound = DecodeSoundFile(AlarmSound(name));
        EXPECT_EQ(sound.SampleRate, 48000) << name;
        const double frames = double(sound.Stereo.size() / 2);
        // Gapless decoders give the turn to the sample; others may keep an encoder frame of padding.
        EXPECT_NEAR(frames / 48000, seconds, 0.06) << name;
        float peak = 0;
        for (float value : sound.Stereo)
            peak = std::max(peak, std::abs(value));
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LT(peak, 0.75f) << name;
        for (std::size_t i : {std::size_t(0), std::size_t(1), sound.Stereo.size() - 2, sound.Stereo.size() - 1})
            EXPECT_LT(std::abs(sound.Stereo[i]), 0.01f) << name << " sample " << i;
    }
}

TEST(SoundFile, RefusesWhatIsNoSoundWithThePath)
{
    TempFolder folder;
    const QString missing = folder.Path("absent.mp3");
    const QString text = folder.Write("text.mp3", QByteArray("not a sound at all\n").repeated(40));
    const QString empty = folder.Write("empty.mp3", {});
    for (const QString& path : {missing, text, empty}) {
        try {
            DecodeSoundFile(path);
            ADD_FAILURE() << path << " decoded";
        } catch (const AudioError& error) {
            EXPECT_TRUE(QString(error.what()).contains(path) || QString(error.what()).contains("0x"))
                << error.what();
        }
        EXPECT_THROW(SoundFilePlayer(path, true), AudioError) << path;
    }
}

// The desktop's sound server has a null sink whose monitor hears what is played. Under Wine the sound driver
// lists it among the capture endpoints; on Linux the list leaves monitors out, and it is asked for by name.
TEST(SoundFile, LoopsUntilStoppedAndPlaysOnceToItsEnd)
{
    const auto inputs = AudioInputs();
    const auto monitor =
        std::ranges::find_if(inputs, [](const AudioInput& input) { return input.Name == "Monitor of Null"; });
    Loudness heard;
    MicrophoneCapture microphone(48000, monitor != inputs.end() ? monitor->Id : QString("null.monitor"));
    ASSERT_EQ(microphone.DeviceName(), "Monitor of Null");
    microphone.OnData([&](std::span<const float> samples) { heard.Add(samples); });
    microphone.Start();

    {
        SoundFilePlayer loop(AlarmSound("pomodoro-click"), true);
        EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.2f; })) << heard.Loudest();
        // Still sounding after several turns of the half-second loop.
        const Stopwatch clock;
        EXPECT_TRUE(WaitUntil([&] { return clock.Elapsed() > 1.6s; }));
        heard.Forget();
        EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.2f; })) << heard.Loudest();
        EXPECT_FALSE(loop.Finished());
        EXPECT_TRUE(loop.Playing());
        loop.Stop();
        EXPECT_FALSE(loop.Playing());
        loop.Stop();
    }
    EXPECT_TRUE(WaitUntil([&] { return heard.Recent() < 0.01f; })) << heard.Recent();

    SoundFilePlayer once(AlarmSound("pomodoro-click"), false);
    heard.Forget();
    EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.2f; })) << heard.Loudest();
    EXPECT_TRUE(WaitUntil([&] { return !once.Playing(); }, 5s));
    EXPECT_TRUE(once.Finished());
    microphone.Dispose();
}
