/*
 * Sets volumes and mute with pactl on a null sink and checks that AudioEndpoint reads and changes
 * the same values. Each change goes through Update, which hands the current level to a callback
 * and writes back what it returns.
 */
#include "VorleQuib.Platform/Audio/AudioEndpoint.h"

#include "support/Pactl.h"
#include "support/Support.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// A null sink of the test's own, made the default output for the test's length.
class DefaultSink {
public:
    DefaultSink()
    {
        // pactl prints the index of the loaded module, which the destructor needs to unload this
        // sink and no other.
        module_ = Pactl({"load-module", "module-null-sink", "sink_name=endpoint", "channels=2"});
        Pactl({"set-default-sink", "endpoint"});
    }
    ~DefaultSink() { Pactl({"unload-module", module_}); }

private:
    QString module_;
};

} // namespace

TEST(AudioEndpoint, StepsTheDefaultSinkAndKeepsItsBalance)
{
    const DefaultSink sink;
    Pactl({"set-sink-volume", "endpoint", "60%", "30%"});
    Pactl({"set-sink-mute", "endpoint", "1"});
    const auto loudest = AudioEndpoint::Read();
    ASSERT_TRUE(loudest);
    // The level is that of the louder channel, here 60 % against 30 %.
    EXPECT_NEAR(loudest->Volume, 0.6, 0.0001);
    EXPECT_TRUE(loudest->Muted);

    Pactl({"set-sink-volume", "endpoint", "50%"});
    EXPECT_TRUE(AudioEndpoint::Update([](AudioEndpoint::Level level) {
        EXPECT_EQ(level, (AudioEndpoint::Level{0.5, true}));
        // 0.5 + 0.0625 = 0.5625, which is 36864 of PulseAudio's 65536 steps.
        return AudioEndpoint::Level{level.Volume + 1.0 / 16, false};
    }));
    EXPECT_TRUE(Pactl({"get-sink-volume", "endpoint"}).contains("36864 /  56%"))
        << "56.25 % of the normal volume";
    EXPECT_EQ(Pactl({"get-sink-mute", "endpoint"}), "Mute: no");

    Pactl({"set-sink-volume", "endpoint", "80%", "40%"});
    // 1.7 is cut to full volume, and both channels scale alike: 80 % and 40 % become 100 % and 50
    // %.
    EXPECT_TRUE(AudioEndpoint::Update([](AudioEndpoint::Level) { return AudioEndpoint::Level{1.7, true}; }));
    const QString volume = Pactl({"get-sink-volume", "endpoint"});
    EXPECT_TRUE(volume.contains("65536 / 100%") && volume.contains("32768 /  50%")) << volume;
    EXPECT_EQ(Pactl({"get-sink-mute", "endpoint"}), "Mute: yes");
}

TEST(AudioEndpoint, ChangesNothingWithoutASoundServer)
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    bool asked = false;
    // Without a level to start from, the callback must not run at all.
    EXPECT_FALSE(AudioEndpoint::Update([&](AudioEndpoint::Level level) {
        asked = true;
        return level;
    }));
    EXPECT_FALSE(AudioEndpoint::Read());
    qputenv("PULSE_SERVER", server);
    EXPECT_FALSE(asked);
}
