#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"
#include "support/Support.h"

#include <QThread>

using namespace VorleQuib;

TEST(ProcessStats, CountsTheProcessorTimeOfEachThread)
{
    const auto timeOf = [](const ProcessTimes& times, std::uint64_t id) {
        const auto found = std::ranges::find(times.Threads, id, &ThreadTimes::Id);
        return found == times.Threads.end() ? Milliseconds(-1) : found->Processor;
    };
    const std::uint64_t self = ProcessStats::CurrentThreadId();
    const ProcessTimes before = ProcessStats::Read();
    ASSERT_GE(timeOf(before, self).count(), 0);

    // Keep this thread busy until its own time shows it, however loaded the machine is.
    const Stopwatch clock;
    volatile double sink = 0;
    ProcessTimes after = before;
    while (timeOf(after, self) - timeOf(before, self) < Milliseconds(200) && clock.Elapsed() < 20s) {
        for (int step = 0; step < 100'000; ++step)
            sink = sink + std::sqrt(sink + 1);
        after = ProcessStats::Read();
    }
    const Milliseconds gained = timeOf(after, self) - timeOf(before, self);
    EXPECT_GE(gained.count(), 200);
    // No more than the time that passed, and the whole no less than this part, give or take a clock tick.
    EXPECT_LE(gained, Milliseconds(clock.Elapsed()) + Milliseconds(20));
    EXPECT_GE(after.Processor - before.Processor, gained - Milliseconds(20));
    EXPECT_GE(after.Processor, timeOf(after, self) - Milliseconds(20));

    std::uint64_t other = 0;
    std::thread([&] { other = ProcessStats::CurrentThreadId(); }).join();
    EXPECT_NE(other, self);
}

TEST(ProcessStats, NamesThreads)
{
    QString name;
    QString cut;
    std::thread([&] {
        ProcessStats::NameCurrentThread("VorleQuib hooks");
        name = ProcessStats::CurrentThreadName();
        ProcessStats::NameCurrentThread("VorleQuib playback");
        cut = ProcessStats::CurrentThreadName();
    }).join();
    // A system that keeps no names says so with an empty one.
    if (name.isEmpty())
        GTEST_SKIP() << "this system keeps no thread names";
    EXPECT_EQ(name, "VorleQuib hooks");
    EXPECT_TRUE(QString("VorleQuib playback").startsWith(cut)) << cut;
    EXPECT_GE(cut.size(), 15);
}
