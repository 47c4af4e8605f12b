#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace VorleQuib {

/// A flag that one thread sets and another waits for. Each side holds it through a shared pointer, so a side
/// that is late, or that the other gave up on, still finds it alive.
class Signal {
public:
    void Set();
    /// True when it was set within `patience`.
    bool Wait(Seconds patience);
    bool IsSet();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool set_ = false;
};

/// A named background thread that announces when it is ready and when it has ended. The body keeps what it uses
/// in values it owns or shares, since the owner may give up waiting and leave it running.
class HookThread {
public:
    /// `body` runs on the new thread and calls its argument once it is ready (or has given up).
    HookThread(const QString& name, std::function<void(const std::function<void()>& ready)> body);
    /// Ends as Join does, with 1 s of patience.
    ~HookThread();
    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;

    /// True when the body was ready within `patience`.
    bool WaitReady(Seconds patience) { return ready_->Wait(patience); }
    bool HasEnded() { return ended_->IsSet(); }
    /// Waits at most `patience` for the body to return, then lets the thread go its own way.
    void Join(Seconds patience);

private:
    std::shared_ptr<Signal> ready_ = std::make_shared<Signal>();
    std::shared_ptr<Signal> ended_ = std::make_shared<Signal>();
    std::thread thread_;
};

} // namespace VorleQuib
