/*
 * Follows sound on its way to a small bar display: a store keeps the latest mono frames, a
 * transform turns a window of them into six band levels, and the bars move towards those levels
 * step by step. Each stage is fed directly with made-up samples or levels, so no audio device
 * takes part.
 */
#include "VorleQuib.Core/Media/AudioSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace VorleQuib;

TEST(AudioSpectrumSampleStore, KeepsTheLatestMonoFrames)
{
    AudioSpectrumSampleStore store(4);
    std::vector<float> window(4);
    double rate = 0;
    const float stereo[] = {0.2f, 0.4f, 1.0f, 3.0f, 0.5f};
    store.Append(stereo, 2, 48000);
    // Each pair is averaged to one frame, here 0.3 and 2.0. Two frames do not fill the window of
    // four, so none is handed out yet.
    EXPECT_EQ(store.AppendedFrames(), 2) << "the fifth sample is dropped";
    EXPECT_FALSE(store.TryGetLatestWindow(window, rate));
    const float more[] = {NAN, -0.5f, 0.7f};
    store.Append(more, 1, 44100);
    // The frames are now 0.3, 2.0, NaN, -0.5 and 0.7; the oldest falls out and 2.0 is clamped to
    // 1. The rate is that of the latest append.
    ASSERT_TRUE(store.TryGetLatestWindow(window, rate));
    EXPECT_EQ(rate, 44100);
    EXPECT_NEAR(window[0], 1.0f, 1e-6) << "oldest first, clamped";
    EXPECT_EQ(window[1], 0.0f) << "not a number counts as silence";
    EXPECT_EQ(window[3], 0.7f);
    store.Reset();
    EXPECT_FALSE(store.TryGetLatestWindow(window, rate));
    // Reset empties the window but not the running count, 2 + 3.
    EXPECT_EQ(store.AppendedFrames(), 5);
}

TEST(AudioSpectrumDsp, PutsAToneInItsBand)
{
    AudioSpectrumDsp dsp;
    const double rate = 48000;
    const auto tone = [&](double frequency) {
        std::vector<float> samples(AudioSpectrumDsp::Size);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
        return dsp.Levels(samples, rate);
    };
    // 700 Hz lies in the third band, 400 to 1000 Hz.
    const SpectrumLevels levels = tone(700);
    EXPECT_EQ(levels[2], 1);
    for (const std::size_t band : {0u, 1u, 4u, 5u})
        EXPECT_LT(levels[band], 0.7) << band;
    EXPECT_EQ(tone(0), SpectrumLevels{}) << "silence";
    // Too few samples and a rate that is not a number give zero levels.
    EXPECT_EQ(dsp.Levels(std::vector<float>(10, 0.5f), std::nan("")), SpectrumLevels{});

    // At 8 kHz the fifth band stops at 4 kHz and the sixth is empty.
    std::vector<float> noise(AudioSpectrumDsp::Size);
    // A fixed pattern between -1 and about 0.85 replaces random noise, so each run sees the same
    // input.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = (i * 7919 % 13) / 6.5f - 1;
    EXPECT_EQ(dsp.Levels(noise, 8000)[5], 0);

    // Levels rise faster than they fall: one step covers 0.68 of the way up but only 0.18 of the
    // way down.
    EXPECT_NEAR(AudioSpectrumDsp::Smoothed({}, {1, 1, 1, 1, 1, 1})[0], 0.68, 1e-12);
    EXPECT_NEAR(AudioSpectrumDsp::Smoothed({1, 1, 1, 1, 1, 1}, {})[0], 0.82, 1e-12);
    const std::vector<double> six{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    EXPECT_EQ(AudioSpectrumDsp::Grouped(six, 3), (std::vector<double>{0.2, 0.4, 0.6}));
    EXPECT_EQ(AudioSpectrumDsp::Grouped(six, 12)[11], 0.6);
    EXPECT_TRUE(AudioSpectrumDsp::IsSilent(std::vector<double>{}));
}

TEST(MiniSpectrograph, FollowsLevelsDancesIdlyAndRests)
{
    MiniSpectrograph bars([](int, int) { return 15; });
    bars.Step(true, 10, std::vector<double>{1, 0, 0.5});
    EXPECT_GT(bars.Height(0), 14) << "six steps towards 15";
    // A level of 0 leaves the bar at its floor of 2, which is why a height above 2 proves movement
    // below.
    EXPECT_EQ(bars.Height(1), 2);
    EXPECT_FALSE(bars.IsResting());
    for (int i = 0; i < 200; ++i)
        bars.Step(false, 6);
    EXPECT_TRUE(bars.IsResting());
    bars.Step(true, 0);
    EXPECT_GT(bars.Height(0), 2) << "an idle dance without levels";
}
