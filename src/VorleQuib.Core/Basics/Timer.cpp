/*
 * Runs actions after a delay on Qt's timers, with a monotonic clock to decide whether the time has
 * come. Arm asks Qt for what is left until due_, and timerEvent arms again when woken too soon.
 */
#include "VorleQuib.Core/Basics/Timer.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Numbers.h"

namespace VorleQuib {

void Timer::Start(Seconds delay, std::function<void()> action)
{
    action_ = std::move(action);
    clock_.Restart();
    due_ = delay;
    interval_.reset();
    Arm();
}

void Timer::Repeat(Seconds interval, std::function<void()> action)
{
    Start(interval, std::move(action));
    // Set after Start, which clears it.
    interval_ = interval;
}

void Timer::Stop()
{
    if (IsRunning())
        killTimer(std::exchange(id_, 0));
}

void Timer::Arm()
{
    Stop();
    // Rounded up, so that 0.4 ms left asks for 1 ms and not 0.
    const double left = Milliseconds(due_ - clock_.Elapsed()).count();
    id_ = startTimer(std::max(0, Saturate(std::ceil(left))), Qt::PreciseTimer);
}

void Timer::timerEvent(QTimerEvent*)
{
    const Seconds now = clock_.Elapsed();
    if (now < due_)
        return Arm();

    // The action runs from a copy, and last: it may replace itself or destroy this timer.
    const auto action = action_;
    if (interval_) {
        // With 10 s intervals and a tick due at 10, running at 12 sets the next to 20; running at
        // 25 sets it to 35.
        due_ = due_ + *interval_ > now ? due_ + *interval_ : now + *interval_;
        Arm();
    } else {
        Stop();
        action_ = nullptr;
    }
    Guarded(QStringLiteral("timer failed: "), action);
}

void After(QObject& owner, Seconds delay, std::function<void()> action)
{
    auto* timer = new Timer;
    timer->setParent(&owner);
    timer->Start(delay, [timer, action = std::move(action)] {
        // Deleted first, so an action that destroys the owner finds no timer left.
        delete timer;
        action();
    });
}

} // namespace VorleQuib
