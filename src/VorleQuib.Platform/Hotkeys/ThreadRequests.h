#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace VorleQuib {

/// Work that any thread hands to one serving thread, each request waiting for its own result. Pushing takes no
/// lock. A caller that stops waiting gives its request up: the serving thread then skips it, or, when it was
/// already running, hands its result to the request's undo so that nothing it did stays behind untracked.
class ThreadRequests {
public:
    using Work = std::function<int()>;
    using Undo = std::function<void(int result)>;

    class Request;

    ThreadRequests() = default;
    ThreadRequests(const ThreadRequests&) = delete;
    ThreadRequests& operator=(const ThreadRequests&) = delete;
    /// Requests still queued are given up.
    ~ThreadRequests();

    /// From any thread. The request is shared by the queue and the caller, so either may let go first.
    std::shared_ptr<Request> Push(Work work, Undo undo = {});

    /// On the serving thread: runs what is queued, in order. Work that throws is logged and answers -1.
    void Drain();

    /// The result, or none after `patience`; then the request is given up.
    static std::optional<int> Await(Request& request, std::chrono::milliseconds patience);
    /// Gives the request up without waiting: when the serving thread cannot be told of it.
    static void Abandon(Request& request);

private:
    struct Node {
        std::shared_ptr<Request> Item;
        Node* Next = nullptr;
    };

    std::atomic<Node*> head_ = nullptr;
};

class ThreadRequests::Request {
public:
    Request(Work work, Undo undo) : work_(std::move(work)), undo_(std::move(undo)) {}

private:
    friend class ThreadRequests;

    enum State { Queued, Running, Done, Abandoned };

    void Run();

    Work work_;
    Undo undo_;
    std::atomic<State> state_ = Queued;
    int result_ = -1;
    std::mutex lock_;
    std::condition_variable answered_;
};

} // namespace VorleQuib
