/*
 * A timer thread and the UI thread pass one probe back and forth through a shared atomic. Run
 * posts an event at a tick when none is outstanding, ProbeReceiver clears it once the UI thread's
 * event loop gets to it, and a tick that finds it uncleared logs the hang. Whichever side changes
 * the atomic first decides whether a hang is reported, so its end is logged only if its beginning
 * was claimed.
 */
#include "VorleQuib.App/Host/UiWatchdog.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QCoreApplication>
#include <QEvent>

namespace VorleQuib {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowMilliseconds()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    // 0 means that no probe is outstanding.
    return std::max<std::int64_t>(now.count(), 1);
}

QString Seconds(std::int64_t milliseconds)
{
    return QString::number(double(milliseconds) / 1000, 'f', 1);
}

std::mutex shortcutLock;
QString lastShortcut;

const QEvent::Type ProbeEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

namespace {

class ProbeReceiver : public QObject {
public:
    explicit ProbeReceiver(std::weak_ptr<UiWatchdog::Probe> probe) : probe_(std::move(probe)) {}

    bool event(QEvent* event) override
    {
        if (event->type() != ProbeEvent)
            return QObject::event(event);
        if (const auto probe = probe_.lock()) {
            if (const auto postedAt = probe->Answer())
                Log::Info("app: the main thread answers again after {0} s",
                          Seconds(NowMilliseconds() - *postedAt));
        }
        return true;
    }

private:
    std::weak_ptr<UiWatchdog::Probe> probe_;
};

} // namespace

UiWatchdog::UiWatchdog(std::chrono::milliseconds interval)
    : interval_(interval), probe_(std::make_shared<Probe>()),
      receiver_(std::make_unique<ProbeReceiver>(probe_)), thread_([this](std::stop_token stop) { Run(stop); })
{
}

UiWatchdog::~UiWatchdog()
{
    thread_.request_stop();
    wake_.notify_all();
    // Run posts through a raw pointer to the receiver, so the thread must end before receiver_ is
    // destroyed.
    thread_.join();
}

void UiWatchdog::Run(std::stop_token stop)
{
    QObject* receiver = receiver_.get();
    std::unique_lock lock(lock_);
    for (;;) {
        // The predicate stays false, so a bare notify or a spurious wakeup does not end the wait:
        // only the interval or a stop request does.
        wake_.wait_for(lock, stop, interval_, [] { return false; });
        if (stop.stop_requested())
            return;
        const std::int64_t now = NowMilliseconds();
        if (const std::int64_t postedAt = probe_->Outstanding()) {
            // A hang is reported once, and not at all when the answer came just now.
            if (probe_->ClaimHang(postedAt))
                Log::Info("app: the main thread has not answered for {0} s (last shortcut: {1})",
                          Seconds(now - postedAt), LastShortcut());
            continue;
        }
        // Stored before the event is posted: an answer that came first would clear nothing, and
        // the probe would then stay outstanding although the UI thread had replied.
        probe_->Post(now);
        QCoreApplication::postEvent(receiver, new QEvent(ProbeEvent), Qt::HighEventPriority);
    }
}

void UiWatchdog::SetLastShortcut(const QString& shortcut)
{
    const std::lock_guard lock(shortcutLock);
    lastShortcut = shortcut;
}

QString UiWatchdog::LastShortcut()
{
    const std::lock_guard lock(shortcutLock);
    return lastShortcut;
}

} // namespace VorleQuib
