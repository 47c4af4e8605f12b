#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace VorleQuib {

/// Work on its way from one thread to another. Qt's queue carries only a call without data that takes the next
/// piece from here, under a lock of our own: the data race checker, which does not see into Qt, sees this lock,
/// and with it that what one thread wrote before it handed work over was written before the other runs it.
class HandOver {
public:
    void Put(std::function<void()> piece)
    {
        const std::scoped_lock guard(lock_);
        pieces_.push_back(std::move(piece));
    }

    /// The first piece; call it once for each Put.
    std::function<void()> Take()
    {
        const std::scoped_lock guard(lock_);
        auto piece = std::move(pieces_.front());
        pieces_.pop_front();
        return piece;
    }

    /// Every piece put so far, in order. A call that Qt dropped (its application ended) leaves its piece to the
    /// next call, which runs it first.
    std::deque<std::function<void()>> TakeAll()
    {
        const std::scoped_lock guard(lock_);
        return std::exchange(pieces_, {});
    }

private:
    std::mutex lock_;
    std::deque<std::function<void()>> pieces_;
};

/// Runs `work`, which throws nothing, on the thread of `context` and waits until it has run. The pieces go
/// through `Queue()`, and the wait is on a lock of our own rather than in Qt's blocking call, so that the
/// checker sees that the caller reads what the work wrote after the work. Never on the thread of `context`
/// itself.
template <HandOver& (*Queue)()>
void RunThereAndWait(QObject& context, const std::function<void()>& work)
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    Queue().Put([&] {
        work();
        const std::scoped_lock guard(lock);
        done = true;
        finished.notify_one();
    });
    QMetaObject::invokeMethod(
        &context, [] { Queue().Take()(); }, Qt::QueuedConnection);
    std::unique_lock guard(lock);
    finished.wait(guard, [&] { return done; });
}

} // namespace VorleQuib
