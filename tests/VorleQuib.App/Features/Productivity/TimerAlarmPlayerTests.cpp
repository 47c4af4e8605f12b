/*
 * Checks which sound the alarm player reports as ringing, and what it logs when a sound cannot be
 * played. Each test plays from its own folder of copied sounds, so files can be left out or
 * replaced without touching the shipped ones. Start sets the ringing sound, Preview leaves it
 * alone, and Stop or Dispose clears it.
 */
#include "VorleQuib.App/Features/Productivity/TimerAlarmPlayer.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "support/Support.h"

#include <QFile>

using namespace VorleQuib;

namespace {

/// A copy of the shipped sounds, less those named.
QString SoundFolder(const TempFolder& folder, const QStringList& leftOut = {})
{
    for (const char* name : {"pomodoro-sharp", "pomodoro-buzz", "pomodoro-wake", "pomodoro-click"}) {
        // A sound left out here is the missing file of the failure test.
        if (leftOut.contains(name))
            continue;
        QFile::copy(AppPaths::Asset(QStringLiteral("timer-sounds/%1.mp3").arg(name)),
                    folder.Path(QStringLiteral("%1.mp3").arg(name)));
    }
    return folder.Path();
}

} // namespace

TEST(TimerAlarmPlayer, RingsOneSoundAtATimeUntilStopped)
{
    TempFolder folder;
    TimerAlarmPlayer alarm(SoundFolder(folder));
    const LogCapture log;
    EXPECT_EQ(alarm.Ringing(), std::nullopt);
    alarm.Start(TimerExpirySound::Buzz);
    // Starting the sound that already rings changes nothing; another sound replaces it.
    alarm.Start(TimerExpirySound::Buzz);
    EXPECT_EQ(alarm.Ringing(), TimerExpirySound::Buzz);
    alarm.Start(TimerExpirySound::Wake);
    EXPECT_EQ(alarm.Ringing(), TimerExpirySound::Wake);
    alarm.Preview(TimerExpirySound::Click);
    alarm.Preview(TimerExpirySound::Sharp);
    EXPECT_EQ(alarm.Ringing(), TimerExpirySound::Wake);
    alarm.Stop();
    EXPECT_EQ(alarm.Ringing(), std::nullopt);
    // Stopping a silent player is allowed and logs nothing.
    alarm.Stop();
    // A value outside the enum still rings and is reported as given, without a log line.
    alarm.Start(static_cast<TimerExpirySound>(9));
    EXPECT_EQ(alarm.Ringing(), static_cast<TimerExpirySound>(9));
    alarm.Dispose();
    EXPECT_EQ(alarm.Ringing(), std::nullopt);
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n');
}

TEST(TimerAlarmPlayer, LogsAMissingOrUnplayableFileOnEveryTry)
{
    TempFolder folder;
    const QString sounds = SoundFolder(folder, {"pomodoro-click"});
    // Removed first, then written as text: the file exists but cannot be decoded, unlike the
    // click, which is absent.
    QFile::remove(folder.Path("pomodoro-wake.mp3"));
    folder.Write("pomodoro-wake.mp3", "not a sound");
    TimerAlarmPlayer alarm(sounds);
    const LogCapture log;

    alarm.Start(TimerExpirySound::Click);
    EXPECT_EQ(alarm.Ringing(), std::nullopt);
    alarm.Start(TimerExpirySound::Click);
    // Two starts, two lines: the failure is not remembered between tries.
    EXPECT_EQ(log.Count("timer sound missing: " + folder.Path("pomodoro-click.mp3")), 2)
        << log.Lines().join('\n');

    alarm.Start(TimerExpirySound::Wake);
    // Checked without waiting, so the failure must be known by the time Start returns.
    EXPECT_EQ(alarm.Ringing(), std::nullopt);
    alarm.Preview(TimerExpirySound::Wake);
    // One line from Start and one from Preview.
    EXPECT_EQ(log.Count("timer sound failed: "), 2) << log.Lines().join('\n');

    // A sound that fails leaves the alarm silent, and a good one rings afterwards.
    alarm.Start(TimerExpirySound::Buzz);
    EXPECT_EQ(alarm.Ringing(), TimerExpirySound::Buzz);
}
