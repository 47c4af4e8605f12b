#include "MediaThread.h"

#include "VorleQuib.Core/Basics/HandOver.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace VorleQuib::Multimedia {

namespace {

struct Thread {
    QThread Loop;
    QObject Context;
};

Thread* Started()
{
    static std::once_flag once;
    static Thread* thread = nullptr;
    std::call_once(once, [] {
        thread = new Thread;
        thread->Loop.setObjectName(QStringLiteral("multimedia"));
        thread->Context.moveToThread(&thread->Loop);
        thread->Loop.start();
        // The thread must end before the application's objects do, after the work handed to it (releasing a
        // camera, say). It is left allocated: callers that come later run their work themselves.
        qAddPostRoutine([] {
            QMetaObject::invokeMethod(&thread->Context, [] { QThread::currentThread()->quit(); });
            thread->Loop.wait();
        });
    });
    return thread;
}

/// The work handed to the thread, in order; never destroyed, as the thread.
HandOver& Pieces()
{
    static HandOver& pieces = *new HandOver;
    return pieces;
}

} // namespace

void MediaThread::RunHere(const std::function<void()>& work)
{
    Thread* thread = Started();
    if (QThread::currentThread() == &thread->Loop || !thread->Loop.isRunning())
        return work();
    std::exception_ptr failure;
    RunThereAndWait<&Pieces>(thread->Context, [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

void MediaThread::Post(std::function<void()> work)
{
    Thread* thread = Started();
    if (!thread->Loop.isRunning())
        return work();
    Pieces().Put([work = std::move(work)] {
        // Nothing may cross the thread's event loop.
        try {
            work();
        } catch (const std::exception& error) {
            qWarning("multimedia: %s", error.what());
        }
    });
    QMetaObject::invokeMethod(
        &thread->Context, [] { Pieces().Take()(); }, Qt::QueuedConnection);
}

} // namespace VorleQuib::Multimedia
