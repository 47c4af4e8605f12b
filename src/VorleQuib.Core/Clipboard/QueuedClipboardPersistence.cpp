/*
 * Passes snapshots from callers to one worker thread through a single slot guarded by a mutex.
 * Save fills the slot and Run empties it, while Flush, and through it Load and the destructor,
 * waits until the slot is empty and no write is running. One condition variable carries both
 * signals, new work and finished work.
 */
#include "VorleQuib.Core/Clipboard/QueuedClipboardPersistence.h"

#include "VorleQuib.Core/Basics/Log.h"

namespace VorleQuib {

// The thread is the last member declared, so the mutex, condition and slot it uses exist before it
// starts.
QueuedClipboardPersistence::QueuedClipboardPersistence(std::unique_ptr<IClipboardPersistence> inner)
    : inner_(std::move(inner)), thread_([this](std::stop_token stop) { Run(std::move(stop)); })
{
}

QueuedClipboardPersistence::~QueuedClipboardPersistence()
{
    Flush();
    thread_.request_stop();
    changed_.notify_all();
}

ClipboardSnapshot QueuedClipboardPersistence::Load()
{
    Flush();
    return inner_->Load();
}

void QueuedClipboardPersistence::Save(const ClipboardSnapshot& snapshot)
{
    {
        const std::lock_guard lock(mutex_);
        pending_ = snapshot;
    }
    changed_.notify_all();
}

void QueuedClipboardPersistence::Flush()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

bool QueuedClipboardPersistence::LastWriteFailed() const
{
    const std::lock_guard lock(mutex_);
    return failed_;
}

void QueuedClipboardPersistence::Run(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    while (true) {
        if (!changed_.wait(lock, stop, [this] { return pending_.has_value(); }))
            return;
        ClipboardSnapshot snapshot = std::move(*pending_);
        pending_.reset();
        // Set under the lock that empties the slot, so Flush cannot return between the two.
        writing_ = true;
        lock.unlock();
        bool failed = false;
        try {
            inner_->Save(snapshot);
        } catch (const std::exception& error) {
            failed = true;
            Log::Info("clipboard: history save failed: {0}", error.what());
        }
        lock.lock();
        writing_ = false;
        failed_ = failed;
        changed_.notify_all();
    }
}

} // namespace VorleQuib
