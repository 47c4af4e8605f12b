#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Core/Diagnostics/FrameClock.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "support/Support.h"

#include <QThread>

using namespace VorleQuib;

namespace {

/// A system whose readings the test sets.
struct FakeSystem {
    ProcessTimes Times;
    std::uint64_t ThreadId = 1;
    QString ThreadName;

    WorkAuditSystem Install()
    {
        return {.ReadTimes = [this] { return Times; },
                .CurrentThreadId = [this] { return ThreadId; },
                .CurrentThreadName = [this] { return ThreadName; }};
    }
};

void Busy(std::chrono::milliseconds duration)
{
    QThread::msleep(duration.count());
}

} // namespace

TEST(FrameClock, CountsHundredsOfNanoseconds)
{
    const std::int64_t first = FrameClock::Now();
    Busy(20ms);
    const std::int64_t elapsed = FrameClock::Now() - first;
    EXPECT_GE(elapsed, 200'000);
    EXPECT_LT(elapsed, 200'000'000);
}

TEST(FrameAudit, SumsUpHandlersByCountAndStopsWhenIdle)
{
    const LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        const auto scope = FrameAudit::Time("animator");
    }
    {
        const auto scope = FrameAudit::Time("window");
        Busy(5ms);
    }
    EXPECT_TRUE(FrameAudit::IsReporting());
    FrameAudit::Report();
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].contains(
        QRegularExpression(R"(^frames in 30 s: animator 3 \(\d+ ms\), window 1 \((?:[5-9]|\d{2,}) ms\)$)")))
        << log.Lines()[0];

    // A whole interval without frames writes nothing and lets the timer go, until the next frame.
    FrameAudit::Report();
    EXPECT_EQ(log.Lines().size(), 1);
    EXPECT_FALSE(FrameAudit::IsReporting());
    {
        const auto scope = FrameAudit::Time("window");
    }
    EXPECT_TRUE(FrameAudit::IsReporting());
    FrameAudit::Report();
}

TEST(WorkAudit, ListsWorkOfFiftyMillisecondsOrMoreAndStartsOver)
{
    const LogCapture log;
    WorkAudit::WriteWork();
    {
        const WorkAudit::Scope scope("slow poll");
        Busy(60ms);
    }
    for (int turn = 0; turn < 2; ++turn)
        const auto scope = WorkAudit::Time("quick poll");
    std::thread([] { const WorkAudit::Scope scope("slow poll"); }).join();

    WorkAudit::WriteWork();
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].contains(QRegularExpression(R"(^work in 30 s: slow poll \d+ ms in 2$)")))
        << log.Lines()[0];
    WorkAudit::WriteWork();
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST(WorkAudit, AnnouncesAtMostTwelveSystemMessagesInAWindow)
{
    const LogCapture log;
    WorkAudit::MessageCounts();
    for (int message = 0; message < 13; ++message)
        WorkAudit::Message(126, message);
    WorkAudit::Message(0x0F, 0);
    WorkAudit::Message(0x0F, 0);

    EXPECT_EQ(log.Count("system told the app: display (0x007E, "), 12);
    EXPECT_TRUE(log.Contains("system told the app: display (0x007E, 11)"));
    EXPECT_EQ(WorkAudit::MessageCounts(), "0x007E 13, 0x000F 2");
    EXPECT_EQ(WorkAudit::MessageCounts(), "");

    WorkAudit::Message(736, -1);
    EXPECT_TRUE(log.Contains("system told the app: dpi (0x02E0, -1)"));
}

TEST(WorkAudit, ReportsTheProcessorOnlyAboveOneSecond)
{
    FakeSystem system;
    system.Times = {Milliseconds(10'000),
                    {{1, Milliseconds(5000)}, {2, Milliseconds(100)}, {3, Milliseconds(0)}}};
    WorkAudit::Install(system.Install());
    WorkAudit::Start({});
    system.ThreadId = 2;
    system.ThreadName = "VorleQuib loopback";
    WorkAudit::NameThread();
    system.ThreadId = 3;
    system.ThreadName = "";
    WorkAudit::NameThread();
    EXPECT_EQ(WorkAudit::NameOf(1), "ui");
    EXPECT_EQ(WorkAudit::NameOf(2), "loopback");
    EXPECT_EQ(WorkAudit::NameOf(3), "unnamed");
    EXPECT_EQ(WorkAudit::NameOf(77), "77");

    const LogCapture log;
    // 999 ms in the window: nothing is written, yet the message counts start over.
    WorkAudit::Message(0x0F, 0);
    system.Times.Processor += Milliseconds(999);
    WorkAudit::WriteProcessor();
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_EQ(WorkAudit::MessageCounts(), "");

    WorkAudit::Message(0x0F, 0);
    system.Times = {Milliseconds(10'999 + 1500.5),
                    {{1, Milliseconds(5900.5)},
                     {2, Milliseconds(100)},
                     {3, Milliseconds(250)},
                     {4, Milliseconds(30)},
                     {5, Milliseconds(20)}}};
    WorkAudit::WriteProcessor();
    EXPECT_EQ(log.Lines().value(0), "window messages in 30 s: 0x000F 1");
    EXPECT_TRUE(
        log.Lines().value(1).startsWith("cpu in 30 s: 1500 ms; threads (ms): ui 900, unnamed 250, 4 30, 5 20; "
                                        "allocated 0 MB, gc 0 (full 0), paused 0 ms; pool items "))
        << log.Lines().value(1);
    EXPECT_TRUE(log.Lines().value(1).endsWith(", threads 5")) << log.Lines().value(1);
}
