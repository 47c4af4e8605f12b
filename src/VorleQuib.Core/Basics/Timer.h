#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QObject>

#include <functional>

namespace VorleQuib {

/// A timer of the thread that starts it. Keep it as a member: it stops when it is destroyed. It never fires
/// early, its action may restart or destroy it, and a failing action is logged.
class Timer : private QObject {
public:
    /// Runs `action` once after `delay`, in place of whatever was pending.
    void Start(Seconds delay, std::function<void()> action);

    /// Runs `action` after every `interval`. Ticks missed while the thread was busy are dropped.
    void Repeat(Seconds interval, std::function<void()> action);

    void Stop();
    bool IsRunning() const { return id_ != 0; }

private:
    friend void After(QObject& owner, Seconds delay, std::function<void()> action);

    void Arm();
    void timerEvent(QTimerEvent*) override;

    std::function<void()> action_;
    Stopwatch clock_;
    Seconds due_{};
    std::optional<Seconds> interval_;
    int id_ = 0;
};

/// Runs `action` once after `delay`, unless `owner` is gone by then.
void After(QObject& owner, Seconds delay, std::function<void()> action);

} // namespace VorleQuib
