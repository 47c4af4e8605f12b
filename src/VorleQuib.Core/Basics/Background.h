#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace VorleQuib {

/// Runs `action` on a later turn of the UI thread, unless `owner` is gone by then. Call it on the UI thread.
void Post(QObject& owner, std::function<void()> action);

/// The way back from another thread. Make it on the UI thread and hand copies out: what is posted through one
/// runs on the UI thread, in order, unless the owner is gone. A copy may outlive the owner.
class UiDispatcher {
public:
    explicit UiDispatcher(QObject& owner);

    void Post(std::function<void()> action) const;

private:
    std::shared_ptr<const QPointer<QObject>> owner_;
};

using FailureHandler = std::function<void(const std::exception&)>;

namespace Detail {

std::stop_source RunOnPool(QObject& owner, std::function<void(std::stop_token)> work,
                           std::function<void()> done, FailureHandler failed);

template <class Work>
decltype(auto) CallWork(Work& work, std::stop_token stop)
{
    if constexpr (std::is_invocable_v<Work&, std::stop_token>)
        return work(std::move(stop));
    else
        return work();
}

} // namespace Detail

/// Runs `work` on the thread pool, then `done` with its result on the UI thread, or `failed` with what it threw
/// (which is logged when there is no handler). Call it on the UI thread.
///
/// Neither handler runs once `owner` is gone or a stop was requested through the result. `work` itself may
/// outlive the owner, so it captures values and never `this`; it may take a std::stop_token to end early.
template <class Work, class Done>
std::stop_source RunInBackground(QObject& owner, Work work, Done done, FailureHandler failed = {})
{
    using Result = std::decay_t<decltype(Detail::CallWork(work, {}))>;
    if constexpr (std::is_void_v<Result>) {
        return Detail::RunOnPool(
            owner, [work = std::move(work)](std::stop_token stop) mutable { Detail::CallWork(work, stop); },
            std::move(done), std::move(failed));
    } else {
        auto result = std::make_shared<std::optional<Result>>();
        return Detail::RunOnPool(
            owner,
            [work = std::move(work), result](std::stop_token stop) mutable {
                result->emplace(Detail::CallWork(work, stop));
            },
            [done = std::move(done), result]() mutable { done(std::move(**result)); }, std::move(failed));
    }
}

namespace Background {

/// Runs `work` on the pool with nothing to hand back, for work that belongs to no object on the UI thread.
/// What it throws is logged.
void Start(std::function<void()> work);

/// How many pieces of work the pool has finished.
std::int64_t CompletedCount();

/// For the end of the program: waits up to `patience` for the work started on the pool, queued or running,
/// and returns whether all of it ended. The pool's threads stay; nothing on the UI thread runs meanwhile.
bool Drain(Seconds patience);

} // namespace Background
} // namespace VorleQuib
