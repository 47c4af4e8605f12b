#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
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

    /// What the timer thread and the UI thread share, changed only atomically: when the outstanding probe was
    /// posted (milliseconds, 0 while none is), with a mark once its hang has been reported.
    class Probe {
    public:
        /// Timer thread. The probe posted at `postedAt` if it is still outstanding, else 0.
        std::int64_t Outstanding() const { return postedAt_.load() & ~ReportedMark; }
        /// Timer thread, only while none is outstanding.
        void Post(std::int64_t now) { postedAt_.store(now); }
        /// Timer thread: marks the probe posted at `postedAt` as a reported hang. False when it was answered in
        /// the meantime, or reported before; only a true result may be logged.
        bool ClaimHang(std::int64_t postedAt)
        {
            return postedAt_.compare_exchange_strong(postedAt, postedAt | ReportedMark);
        }
        /// UI thread: ends the outstanding probe. When its hang was reported, when it was posted.
        std::optional<std::int64_t> Answer()
        {
            const std::int64_t old = postedAt_.exchange(0);
            if (!(old & ReportedMark))
                return std::nullopt;
            return old & ~ReportedMark;
        }

    private:
        static constexpr std::int64_t ReportedMark = std::int64_t(1) << 62;
        std::atomic<std::int64_t> postedAt_ = 0;
    };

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
