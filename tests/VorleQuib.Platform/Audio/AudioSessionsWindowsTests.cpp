/*
 * Reads the default output and describes the test's own process through the Windows session code,
 * accepting one named failure of the read where the session manager offers no enumerator.
 */
#include "VorleQuib.Platform/Audio/Audio.h"
#include "VorleQuib.Platform/Audio/AudioSessions.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(AudioSessions, ReadsTheOutputDeviceOrNamesWhatFailed)
{
    // Wine's session manager offers no enumerator; on Windows the read succeeds.
    try {
        const AudioSessionsReading reading = AudioSessions::Create()->Read();
        EXPECT_GE(reading.OutputVolume, 0);
        EXPECT_LE(reading.OutputVolume, 1);
    } catch (const AudioError& error) {
        // Only this message passes; an AudioError from another step of the read still fails the
        // test.
        EXPECT_STREQ(error.what(), "no session enumerator");
    }
}

TEST(AudioSessions, DescribesItsOwnProcess)
{
    const auto sessions = AudioSessions::Create();
    const auto own = std::int32_t(QCoreApplication::applicationPid());
    const auto description = sessions->DescribeProcess(own);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->ProcessName, "Platform.Audio.Tests");
    EXPECT_TRUE(sessions->ProcessStartTime(own));
    // Process id 0 is the system's idle process, which has no executable to describe.
    EXPECT_FALSE(sessions->DescribeProcess(0));
}
