#include "VorleQuib.App/Features/Productivity/TimerAlarmPlayer.h"
#include "support/Pactl.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

/// The indexes of the streams that play on the desktop's sound server now.
QStringList Streams()
{
    QStringList indexes;
    for (const QString& line : Pactl({"list", "short", "sink-inputs"}).split('\n', Qt::SkipEmptyParts))
        indexes << line.section('\t', 0, 0);
    return indexes;
}

} // namespace

// The sound server shows each player as a stream of its own, so the test sees which player rings.
TEST(TimerAlarmPlayerOnTheSoundServer, KeepsTheRingingStreamAndPlaysPreviewsBesideIt)
{
    ASSERT_TRUE(Streams().isEmpty()) << Streams().join(' ');
    TimerAlarmPlayer alarm;
    alarm.Start(TimerExpirySound::Buzz);
    ASSERT_TRUE(WaitUntil([] { return Streams().size() == 1; }));
    const QString buzz = Streams().front();
    alarm.Start(TimerExpirySound::Buzz);
    RunPendingEvents();
    EXPECT_EQ(Streams(), QStringList{buzz});

    alarm.Start(TimerExpirySound::Wake);
    ASSERT_TRUE(WaitUntil([&] { return Streams().size() == 1 && Streams().front() != buzz; }))
        << Streams().join(' ');
    const QString wake = Streams().front();

    // The preview sounds over the loop and closes its stream after its end; the loop goes on.
    alarm.Preview(TimerExpirySound::Click);
    ASSERT_TRUE(WaitUntil([] { return Streams().size() == 2; })) << Streams().join(' ');
    EXPECT_TRUE(WaitUntil([&] { return Streams() == QStringList{wake}; })) << Streams().join(' ');

    alarm.Stop();
    EXPECT_TRUE(WaitUntil([] { return Streams().isEmpty(); })) << Streams().join(' ');
}
