#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace VorleQuib {

/// Notices when the UI thread stops answering and logs it, once when the hang begins and once when it ends,
/// naming the last workspace shortcut that ran: when the overlay seems not to react to a shortcut, the log
/// tells whether the UI thread was stuck. A thread of its own posts a probe to the UI thread every interval; a
/// probe still unanswered at the next tick is a hang. Create and destroy it on the UI thread.
class UiWatchdog {
public:
    static constexpr std::chrono::milliseconds Interval{2000};

    explicit UiWatchdog(std::chrono::milliseconds interval = Interval);
    /// No tick runs after this.
    ~UiWatchdog();

    UiWatchdog(const UiWatchdog&) = delete;
    UiWatchdog& operator=(const UiWatchdog&) = delete;

    /// "Music at 14:03:07": the hotkey service's record of the last shortcut that ran. Safe from any thread.
    static void SetLastShortcut(const QString& shortcut);
    static QString LastShortcut();

    /// What the timer thread and the UI thread share.
    struct Probe;

private:
    void Run(std::stop_token stop);

    std::chrono::milliseconds interval_;
    std::shared_ptr<Probe> probe_;
    /// Lives on the UI thread and answers the probes there.
    std::unique_ptr<QObject> receiver_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

} // namespace VorleQuib
