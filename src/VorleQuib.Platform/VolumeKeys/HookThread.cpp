/*
 * Runs a body on its own thread and reports readiness and end through two shared signals, on which
 * others wait with a time limit.
 */
#include "VorleQuib.Platform/VolumeKeys/HookThread.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"

namespace VorleQuib {

void Signal::Set()
{
    {
        const std::lock_guard guard(lock_);
        set_ = true;
    }
    changed_.notify_all();
}

bool Signal::Wait(Seconds patience)
{
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, patience, [this] { return set_; });
}

bool Signal::IsSet()
{
    const std::lock_guard guard(lock_);
    return set_;
}

HookThread::HookThread(const QString& name, std::function<void(const std::function<void()>& ready)> body)
{
    thread_ = std::thread([name, body = std::move(body), ready = ready_, ended = ended_] {
        ProcessStats::NameCurrentThread(name);
        WorkAudit::NameThread();
        try {
            body([&ready] { ready->Set(); });
        } catch (const std::exception& error) {
            Log::Info("{0}: thread failed: {1}", name, error.what());
        }
        // Set again for a body that returned or threw before reporting, so WaitReady need not use
        // up its patience.
        ready->Set();
        ended->Set();
    });
}

HookThread::~HookThread()
{
    Join(1s);
}

void HookThread::Join(Seconds patience)
{
    if (!thread_.joinable())
        return;
    // After this signal only the thread's last steps remain, so the join is short. A detached
    // thread keeps its own copies of what it captured.
    if (ended_->Wait(patience))
        thread_.join();
    else
        thread_.detach();
}

} // namespace VorleQuib
