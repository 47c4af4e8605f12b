/*
 * Checks AudioEndpoint on the machine's default output by writing a level and reading it back. A
 * probe first finds out whether the system can write the volume; if it cannot, Update must report
 * failure and the rest is skipped.
 */
#include "VorleQuib.Platform/Audio/AudioEndpoint.h"

#include "VorleQuib.Platform/Audio/Windows/CoreAudio.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// Whether the system implements the endpoint's volume write; Wine 8 answers E_NOTIMPL.
bool SystemWritesTheVolume()
{
    CoreAudio::EnterApartment();
    auto device = CoreAudio::DefaultEndpoint(CoreAudio::RenderFlow, CoreAudio::MultimediaRole);
    auto volume = CoreAudio::Activate<IAudioEndpointVolume>(device.Get(), CoreAudio::EndpointVolumeId);
    float level = 0;
    const GUID none{};
    // Writes back the level it has just read, so the probe leaves the volume as it was. A missing
    // interface counts as not writable.
    return volume && SUCCEEDED(volume->GetMasterVolumeLevelScalar(&level)) &&
           SUCCEEDED(volume->SetMasterVolumeLevelScalar(level, &none));
}

} // namespace

TEST(AudioEndpoint, ChangesNothingWhenTheChangeFails)
{
    // Update must turn the callback's exception into false; if it got through, the test would
    // fail.
    EXPECT_FALSE(AudioEndpoint::Update(
        [](AudioEndpoint::Level) -> AudioEndpoint::Level { throw std::runtime_error("the change failed"); }));
}

TEST(AudioEndpoint, WritesTheDefaultOutputsVolumeAndMute)
{
    if (!SystemWritesTheVolume()) {
        // The key then goes to the system unchanged, which is what the hook must do.
        EXPECT_FALSE(AudioEndpoint::Update([](AudioEndpoint::Level level) { return level; }));
        GTEST_SKIP() << "the system does not write the endpoint's volume (Wine 8: E_NOTIMPL)";
    }
    // Sets a known start, so the result does not depend on the machine's own volume. 0.5 is exact
    // in binary, which lets the level be compared for equality.
    ASSERT_TRUE(AudioEndpoint::Update([](AudioEndpoint::Level) { return AudioEndpoint::Level{0.5, true}; }));
    EXPECT_EQ(AudioEndpoint::Read(), (AudioEndpoint::Level{0.5, true}));
    EXPECT_TRUE(AudioEndpoint::Update([](AudioEndpoint::Level level) {
        EXPECT_EQ(level, (AudioEndpoint::Level{0.5, true}));
        return AudioEndpoint::Level{level.Volume + 1.0 / 16, false};
    }));
    const auto level = AudioEndpoint::Read();
    ASSERT_TRUE(level);
    // 0.5 + 0.0625, with a small tolerance for rounding on the way through the system.
    EXPECT_NEAR(level->Volume, 0.5625, 1e-6);
    EXPECT_FALSE(level->Muted);
}
