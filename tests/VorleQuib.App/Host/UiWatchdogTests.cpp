/*
 * Checks hang detection from both ends: a live watchdog judged by its log lines, and its probe
 * stepped by hand with made-up times. The live tests keep the main thread answering or block it
 * with a plain sleep. The probe test replays a race between the answer and the report without
 * needing a second thread.
 */
#include "VorleQuib.App/Host/UiWatchdog.h"
#include "support/Support.h"

#include <thread>

using namespace VorleQuib;

namespace {

/// Turns the event loop for a while, answering every probe at once.
void StayResponsive(std::chrono::milliseconds duration)
{
    // The steady clock keeps the duration right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        RunPendingEvents();
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace

TEST(UiWatchdog, AnAnsweringThreadIsNeverReported)
{
    const LogCapture log;
    {
        const UiWatchdog watchdog(200ms);
        StayResponsive(1300ms);
    }
    EXPECT_EQ(log.Count("app: the main thread"), 0);
}

TEST(UiWatchdog, AHangIsReportedOnceWithTheLastShortcutAndItsEndWithTheTotal)
{
    for (const QString shortcut : {"", "Music at 14:03:07"}) {
        const LogCapture log;
        UiWatchdog::SetLastShortcut(shortcut);
        {
            const UiWatchdog watchdog(100ms);
            StayResponsive(250ms);
            // Sleeping without turning the event loop is the hang itself: 1000 ms against a limit
            // of 100 ms.
            std::this_thread::sleep_for(1000ms);
            ASSERT_TRUE(WaitUntil([&] { return log.Contains("answers again"); }));
        }
        const QStringList hang = log.Lines().filter("app: the main thread has not answered for ");
        ASSERT_EQ(hang.size(), 1) << shortcut;
        EXPECT_TRUE(hang[0].endsWith(" s (last shortcut: " + shortcut + ")")) << hang[0];
        // Takes the text between "for " and the next " s", so "for 0.2 s (last" gives 0.2. The
        // upper bound of 0.5 shows that the line was written during the block of one second, not
        // after it.
        const double reported = hang[0].section("for ", 1).section(" s", 0, 0).toDouble();
        EXPECT_GE(reported, 0.1) << hang[0];
        EXPECT_LE(reported, 0.5) << hang[0];

        const QStringList recovery = log.Lines().filter("app: the main thread answers again after ");
        ASSERT_EQ(recovery.size(), 1) << shortcut;
        EXPECT_GE(recovery[0].section("after ", 1).section(" s", 0, 0).toDouble(), 0.9) << recovery[0];
    }
    UiWatchdog::SetLastShortcut("");
}

TEST(UiWatchdog, AProbeAnsweredWhileTheHangIsBeingReportedIsNoHang)
{
    // The timer thread has seen the probe outstanding; the answer comes before it reports.
    UiWatchdog::Probe probe;
    probe.Post(1000);
    const std::int64_t seen = probe.Outstanding();
    EXPECT_EQ(probe.Answer(), std::nullopt);
    // The value in seen is stale by now, since the probe was answered after it was read, so the
    // claim must fail.
    EXPECT_FALSE(probe.ClaimHang(seen)) << "no hang line";
    probe.Post(3000);
    EXPECT_EQ(probe.Answer(), std::nullopt) << "and no recovery line after it";

    // A real hang is claimed once and its end knows when it began.
    probe.Post(5000);
    EXPECT_TRUE(probe.ClaimHang(probe.Outstanding()));
    EXPECT_EQ(probe.Outstanding(), 5000);
    EXPECT_FALSE(probe.ClaimHang(probe.Outstanding()));
    // An answer returns the posting time only when that hang was claimed; an unclaimed probe gave
    // nullopt above. Afterwards 0 means that no probe is outstanding.
    EXPECT_EQ(probe.Answer(), 5000);
    EXPECT_EQ(probe.Outstanding(), 0);
}
