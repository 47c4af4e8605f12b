#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace VorleQuib {

/// Presses handed from the thread that receives them to the UI thread and not handled yet, so that the log
/// tells when the UI thread is too busy to answer. Safe from any thread; no lock.
class HotkeyPresses {
public:
    using Milliseconds = std::chrono::milliseconds;

    static constexpr Milliseconds StuckAfter{1500};

    /// Where the press arrives, before it is handed on; `now` is the system's tick count.
    void Arrived(int id, Milliseconds now);
    /// The UI thread's queue did not take the press.
    void Dropped(int id);
    /// On the UI thread, as it takes the press.
    void Handled();
    /// The presses still queued were thrown away with the queue: none is pending any more.
    void Forget();

    int Pending() const { return pending_; }

private:
    std::atomic<int> pending_ = 0;
    std::atomic<std::int64_t> pendingSince_ = 0;
};

} // namespace VorleQuib
