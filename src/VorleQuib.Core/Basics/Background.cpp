#include "VorleQuib.Core/Basics/Background.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/HandOver.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace VorleQuib {
namespace {

/// Work often blocks on a disk or a child process, so the pool is wider than the processor.
constexpr int PoolThreads = 32;

std::atomic<std::int64_t> completed;

/// The work started and not yet ended. Counted here rather than asked of the pool, whose own wait ends its
/// threads, and under Wine a process whose pool threads all ended at once may hang as it unloads.
struct Unfinished {
    std::mutex Lock;
    std::condition_variable Ended;
    int Count = 0;
};

/// Never destroyed, like the pool, as work that outlasted a drain still counts itself out at the very end.
Unfinished& Outstanding()
{
    static auto* outstanding = new Unfinished;
    return *outstanding;
}

/// Never destroyed: work still queued when the program ends is left as Qt leaves its queued calls.
HandOver& ToUi()
{
    static HandOver& handOver = *new HandOver;
    return handOver;
}

/// Never destroyed, as the pool.
HandOver& ToPool()
{
    static HandOver& handOver = *new HandOver;
    return handOver;
}

/// Never destroyed: the destructor would wait for work that hangs.
QThreadPool& Pool()
{
    static QThreadPool& pool = []() -> QThreadPool& {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(PoolThreads);
        return *created;
    }();
    return pool;
}

/// Every piece of work goes to the pool through here, so that a drain sees it.
void StartCounted(std::function<void()> work)
{
    Unfinished& outstanding = Outstanding();
    {
        const std::lock_guard lock(outstanding.Lock);
        ++outstanding.Count;
    }
    ToPool().Put([work = std::move(work), &outstanding] {
        work();
        ++completed;
        const std::lock_guard lock(outstanding.Lock);
        if (--outstanding.Count == 0)
            outstanding.Ended.notify_all();
    });
    Pool().start([] { ToPool().Take()(); });
}

/// The UI thread's half of a piece of work. As a child of the owner it takes the handlers along when that dies.
class PendingWork : public QObject {
public:
    PendingWork(QObject& owner, std::function<void()> done, FailureHandler failed)
        : QObject(&owner), done_(std::move(done)), failed_(std::move(failed))
    {
    }

    ~PendingWork() override
    {
        if (done_)
            Stop.request_stop();
    }

    std::stop_source Stop;

    void Finish(const std::exception_ptr& failure)
    {
        const auto done = std::exchange(done_, nullptr);
        const auto failed = std::move(failed_);
        const bool stopped = Stop.stop_requested();
        delete this;
        if (stopped)
            return;
        if (!failure)
            return done();
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            if (failed)
                failed(error);
            else
                Log::Info("background work failed: " + Describe(error));
        }
    }

private:
    std::function<void()> done_;
    FailureHandler failed_;
};

} // namespace

void Post(QObject& owner, std::function<void()> action)
{
    UiDispatcher(owner).Post(std::move(action));
}

UiDispatcher::UiDispatcher(QObject& owner) : owner_(std::make_shared<QPointer<QObject>>(&owner)) {}

void UiDispatcher::Post(std::function<void()> action) const
{
    // The owner is only ever looked at on the UI thread, where it cannot be half destroyed.
    if (auto* application = QCoreApplication::instance()) {
        ToUi().Put([owner = owner_, action = std::move(action)] {
            if (*owner)
                Guarded(QStringLiteral("queued work failed: "), action);
        });
        // Pieces posted while these run wait for their own call: a piece never runs in the turn that posted it.
        QMetaObject::invokeMethod(
            application,
            [] {
                for (const auto& piece : ToUi().TakeAll())
                    piece();
            },
            Qt::QueuedConnection);
    }
}

std::stop_source Detail::RunOnPool(QObject& owner, std::function<void(std::stop_token)> work,
                                   std::function<void()> done, FailureHandler failed)
{
    auto* pending = new PendingWork(owner, std::move(done), std::move(failed));
    StartCounted(
        [work = std::move(work), pending, ui = UiDispatcher(*pending), stop = pending->Stop.get_token()] {
            std::exception_ptr failure;
            try {
                work(stop);
            } catch (...) {
                failure = std::current_exception();
            }
            ui.Post([pending, failure] { pending->Finish(failure); });
        });
    return pending->Stop;
}

void Background::Start(std::function<void()> work)
{
    StartCounted([work = std::move(work)] { Guarded(QStringLiteral("background work failed: "), work); });
}

std::int64_t Background::CompletedCount()
{
    return completed;
}

bool Background::Drain(Seconds patience)
{
    Unfinished& outstanding = Outstanding();
    std::unique_lock lock(outstanding.Lock);
    return outstanding.Ended.wait_for(lock, patience, [&] { return outstanding.Count == 0; });
}

} // namespace VorleQuib
