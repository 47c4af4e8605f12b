#include "VorleQuib.Platform/Audio/AudioEndpoint.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

// Wine's sound driver serves the desktop's sound server, whose null sink is the default output.

TEST(AudioEndpoint, WritesTheDefaultOutputsVolumeAndMute)
{
    ASSERT_TRUE(AudioEndpoint::Update([](AudioEndpoint::Level) { return AudioEndpoint::Level{0.5, true}; }));
    EXPECT_EQ(AudioEndpoint::Read(), (AudioEndpoint::Level{0.5, true}));
    EXPECT_TRUE(AudioEndpoint::Update([](AudioEndpoint::Level level) {
        EXPECT_EQ(level, (AudioEndpoint::Level{0.5, true}));
        return AudioEndpoint::Level{level.Volume + 1.0 / 16, false};
    }));
    const auto level = AudioEndpoint::Read();
    ASSERT_TRUE(level);
    EXPECT_NEAR(level->Volume, 0.5625, 1e-6);
    EXPECT_FALSE(level->Muted);

    EXPECT_FALSE(AudioEndpoint::Update([](AudioEndpoint::Level) -> AudioEndpoint::Level {
        throw std::runtime_error("the change failed");
    }));
}
