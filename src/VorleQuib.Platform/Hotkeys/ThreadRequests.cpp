/*
 * Passes work to a serving thread through a lock-free list and settles each request once through
 * its atomic state. A request goes from Queued to Running to Done, or to Abandoned from either of
 * the first two. So the result of work that ran reaches either the waiting caller or the undo, not
 * both.
 */
#include "VorleQuib.Platform/Hotkeys/ThreadRequests.h"

#include "VorleQuib.Core/Basics/Log.h"

namespace VorleQuib {

ThreadRequests::~ThreadRequests()
{
    Node* node = head_.exchange(nullptr);
    while (node) {
        Abandon(*node->Item);
        delete std::exchange(node, node->Next);
    }
}

std::shared_ptr<ThreadRequests::Request> ThreadRequests::Push(Work work, Undo undo)
{
    auto request = std::make_shared<Request>(std::move(work), std::move(undo));
    auto* node = new Node{request, head_.load(std::memory_order_relaxed)};
    // A failed exchange puts the current head into node->Next, so the retry links to the newest
    // node.
    while (
        !head_.compare_exchange_weak(node->Next, node, std::memory_order_release, std::memory_order_relaxed)) {
    }
    return request;
}

void ThreadRequests::Drain()
{
    // The list holds the newest first; turned round, it runs in the order of arrival.
    Node* newest = head_.exchange(nullptr, std::memory_order_acquire);
    Node* oldest = nullptr;
    while (newest)
        oldest = std::exchange(newest, std::exchange(newest->Next, oldest));
    while (oldest) {
        oldest->Item->Run();
        delete std::exchange(oldest, oldest->Next);
    }
}

void ThreadRequests::Request::Run()
{
    State expected = Queued;
    // Fails for a request given up while it was queued, whose work must no longer start.
    if (!state_.compare_exchange_strong(expected, Running))
        return;
    int result = -1;
    try {
        result = work_();
    } catch (const std::exception& error) {
        Log::Info("hotkeys: thread work failed: {0}", error.what());
    } catch (...) {
        Log::Info("hotkeys: thread work failed: unknown error");
    }
    {
        // Holding the lock keeps the notification from falling between a waiter's check and its
        // sleep.
        const std::scoped_lock lock(lock_);
        result_ = result;
        expected = Running;
        if (state_.compare_exchange_strong(expected, Done)) {
            answered_.notify_all();
            return;
        }
    }
    // The caller stopped waiting while the work ran.
    if (undo_)
        undo_(result);
}

std::optional<int> ThreadRequests::Await(Request& request, std::chrono::milliseconds patience)
{
    std::unique_lock lock(request.lock_);
    if (request.answered_.wait_for(lock, patience, [&] { return request.state_ == Request::Done; }))
        return request.result_;
    // Abandon takes the same lock, which is not recursive.
    lock.unlock();
    Abandon(request);
    // The work may have finished between the timeout and Abandon; Done is final, so its result
    // still counts.
    return request.state_ == Request::Done ? std::optional<int>(request.result_) : std::nullopt;
}

void ThreadRequests::Abandon(Request& request)
{
    const std::scoped_lock lock(request.lock_);
    Request::State state = request.state_;
    while (state != Request::Done && state != Request::Abandoned &&
           !request.state_.compare_exchange_weak(state, Request::Abandoned)) {
    }
}

} // namespace VorleQuib
