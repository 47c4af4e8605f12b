/*
 * Runs timers and background work on a real event loop and real threads. Results, failures and
 * posts come back through the owner's thread, so a test has to wait or run pending events before
 * it can judge them. Drain covers the background work itself, and the callbacks it has queued need
 * a further round of events.
 */
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "support/Support.h"

#include <QThread>

#include <atomic>

using namespace VorleQuib;

TEST(Timer, IsNeverEarlyAndMayBeDestroyedByItsAction)
{
    auto timer = std::make_unique<Timer>();
    const Stopwatch clock;
    int ticks = 0;
    // The third tick destroys the timer from inside its own action, so the timer may not touch its
    // members once the action returns.
    timer->Repeat(10ms, [&] {
        if (++ticks == 3)
            timer.reset();
    });
    ASSERT_TRUE(WaitUntil([&] { return !timer; }));
    // Three periods of 10 ms cannot end before 30 ms, and the stopwatch starts before Repeat does.
    EXPECT_GE(clock.Elapsed(), 30ms);
}

TEST(Background, DeliversResultsAndFailuresOnTheUiThread)
{
    QObject owner;
    int result = 0;
    QString failure;
    // A unique_ptr cannot be copied, so the result has to be moved all the way to the callback.
    // Delivery on the wrong thread would give -1 instead of 7.
    RunInBackground(
        owner, [] { return std::make_unique<int>(7); },
        [&](std::unique_ptr<int> value) { result = QThread::currentThread() == owner.thread() ? *value : -1; });
    RunInBackground(
        owner, [] { throw Error("broken"); }, [] { FAIL(); },
        [&](const std::exception& error) { failure = Describe(error); });
    ASSERT_TRUE(WaitUntil([&] { return result != 0 && !failure.isEmpty(); }));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(failure, "Error: broken");
}

TEST(Background, NothingOutlivesItsOwner)
{
    auto owner = std::make_unique<QObject>();
    // This work ends only on a stop request, so destroying the owner has to make one or the drain
    // below would time out.
    const auto untilStopped = [](std::stop_token stop) {
        while (!stop.stop_requested())
            QThread::msleep(1);
    };
    RunInBackground(*owner, untilStopped, [] { FAIL(); });
    Post(*owner, [] { FAIL(); });
    After(*owner, 0s, [] { FAIL(); });
    // The dispatcher outlives its owner here, and a post through it must then be dropped.
    const UiDispatcher dispatcher(*owner);
    owner.reset();
    dispatcher.Post([] { FAIL(); });
    EXPECT_TRUE(Background::Drain(20s));
    // Anything still queued for the dead owner would run now and reach a FAIL.
    RunPendingEvents();
}

TEST(Background, ADrainWaitsForQueuedAndRunningWorkUpToItsBound)
{
    QObject owner;
    std::atomic<int> finished = 0;
    std::atomic<bool> released = false;
    // More than the pool has threads, so that some are still queued when the drain starts.
    const auto slowly = [&] {
        QThread::msleep(20);
        ++finished;
    };
    for (int i = 0; i < 40; ++i)
        RunInBackground(owner, slowly, [] {});
    // Work started without an owner counts as well, which makes 40 + 1 = 41.
    Background::Start(slowly);
    EXPECT_TRUE(Background::Drain(20s));
    EXPECT_EQ(finished, 41);

    // Work that does not end holds a drain only up to its bound, and a later one still sees it end.
    Background::Start([&] {
        while (!released)
            QThread::msleep(1);
    });
    const Stopwatch clock;
    EXPECT_FALSE(Background::Drain(100ms));
    EXPECT_GE(clock.Elapsed(), 100ms);
    // The loop refers to locals of this test, so it has to be let go and drained before they
    // disappear.
    released = true;
    EXPECT_TRUE(Background::Drain(20s));
    RunPendingEvents();
}
