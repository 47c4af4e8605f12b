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

    // Keep this thread busy for a good number of clock ticks.
    const Stopwatch clock;
    volatile double sink = 0;
    while (clock.Elapsed() < 300ms)
        sink = sink + std::sqrt(sink + 1);

    const ProcessTimes after = ProcessStats::Read();
    EXPECT_GE((timeOf(after, self) - timeOf(before, self)).count(), 100);
    EXPECT_GE((after.Processor - before.Processor).count(), 100);
    EXPECT_GE(after.Processor, timeOf(after, self));

    std::uint64_t other = 0;
    std::thread([&] { other = ProcessStats::CurrentThreadId(); }).join();
    EXPECT_NE(other, self);
}
