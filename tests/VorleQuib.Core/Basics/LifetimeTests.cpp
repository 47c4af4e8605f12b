#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "support/Support.h"

#include <QThread>

using namespace VorleQuib;

TEST(Timer, IsNeverEarlyAndMayBeDestroyedByItsAction)
{
    auto timer = std::make_unique<Timer>();
    const Stopwatch clock;
    int ticks = 0;
    timer->Repeat(10ms, [&] {
        if (++ticks == 3)
            timer.reset();
    });
    ASSERT_TRUE(WaitUntil([&] { return !timer; }));
    EXPECT_GE(clock.Elapsed(), 30ms);
}

TEST(Background, DeliversResultsAndFailuresOnTheUiThread)
{
    QObject owner;
    int result = 0;
    QString failure;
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
    const auto untilStopped = [](std::stop_token stop) {
        while (!stop.stop_requested())
            QThread::msleep(1);
    };
    RunInBackground(*owner, untilStopped, [] { FAIL(); });
    Post(*owner, [] { FAIL(); });
    After(*owner, 0s, [] { FAIL(); });
    const UiDispatcher dispatcher(*owner);
    owner.reset();
    dispatcher.Post([] { FAIL(); });
    EXPECT_TRUE(Background::Drain(20s));
    RunPendingEvents();
}
