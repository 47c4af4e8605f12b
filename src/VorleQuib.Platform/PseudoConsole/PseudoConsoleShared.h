#pragma once

#include "VorleQuib.Platform/PseudoConsole/PseudoConsole.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace VorleQuib {

/// The input queue that the writing thread drains, shared by both systems.
class InputQueue {
public:
    void Push(QByteArray bytes)
    {
        {
            const std::lock_guard lock(mutex_);
            if (closed_ || bytes.isEmpty())
                return;
            queued_ += bytes.size();
            chunks_.push_back(std::move(bytes));
        }
        ready_.notify_one();
    }

    /// Waits for the next chunk; nothing once closed.
    std::optional<QByteArray> Pop()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return closed_ || !chunks_.empty(); });
        if (closed_)
            return std::nullopt;
        QByteArray bytes = std::move(chunks_.front());
        chunks_.pop_front();
        queued_ -= bytes.size();
        return bytes;
    }

    void Close()
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
            chunks_.clear();
            queued_ = 0;
        }
        ready_.notify_all();
    }

    qsizetype Queued() const
    {
        const std::lock_guard lock(mutex_);
        return queued_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<QByteArray> chunks_;
    qsizetype queued_ = 0;
    bool closed_ = false;
};

/// The handlers, which the threads call only until the owner lets go.
class HandlerGate {
public:
    void Set(PseudoConsole::Handlers handlers)
    {
        const std::lock_guard lock(mutex_);
        handlers_ = std::move(handlers);
    }

    /// Once closed, no handler is called again. Waits for a call that is under way, unless it is the output
    /// handler, which may be waiting for its taker: that one is told by the taker itself.
    void Close()
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        handlers_ = {};
    }

    void Output(QByteArray bytes)
    {
        std::function<void(QByteArray)> output;
        {
            const std::lock_guard lock(mutex_);
            if (closed_)
                return;
            output = handlers_.Output;
        }
        if (output)
            output(std::move(bytes));
    }

    void Exited(int code)
    {
        const std::lock_guard lock(mutex_);
        if (!closed_ && handlers_.Exited)
            handlers_.Exited(code);
    }

    bool IsClosed() const
    {
        const std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    mutable std::mutex mutex_;
    PseudoConsole::Handlers handlers_;
    bool closed_ = false;
};

/// Puts the handlers in place, then starts the threads that read, wait for the end and write: none of them can
/// raise anything before the owner is ready for it.
template <class Shared>
void RunThreads(const std::shared_ptr<Shared>& shared, PseudoConsole::Handlers handlers,
                std::initializer_list<void (*)(std::shared_ptr<Shared>)> threads)
{
    shared->Handlers.Set(std::move(handlers));
    for (const auto thread : threads)
        std::thread(thread, shared).detach();
}

/// The end of the program's output, which its exit waits for a moment, so that the last output comes first; a
/// job that still holds the console open does not hold up the end.
class OutputEnd {
public:
    void Reached()
    {
        {
            const std::lock_guard lock(mutex_);
            reached_ = true;
        }
        done_.notify_all();
    }

    void Await()
    {
        std::unique_lock lock(mutex_);
        done_.wait_for(lock, std::chrono::seconds(2), [this] { return reached_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool reached_ = false;
};

} // namespace VorleQuib
