#include "VorleQuib.Platform/Hotkeys/ThreadRequests.h"

#include "support/Support.h"

#include <thread>

namespace VorleQuib {
namespace {

using namespace std::chrono_literals;

/// A serving thread that drains whenever it is told to, until it is stopped.
class Server {
public:
    explicit Server(ThreadRequests& requests)
        : thread_([this, &requests](std::stop_token stop) {
              std::unique_lock lock(lock_);
              while (!stop.stop_requested()) {
                  wake_.wait(lock, stop, [&] { return pending_ > 0; });
                  if (stop.stop_requested())
                      break;
                  --pending_;
                  lock.unlock();
                  requests.Drain();
                  lock.lock();
              }
          })
    {
    }

    void Wake()
    {
        const std::scoped_lock lock(lock_);
        ++pending_;
        wake_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable_any wake_;
    int pending_ = 0;
    std::jthread thread_;
};

int Ask(ThreadRequests& requests, Server& server, ThreadRequests::Work work, ThreadRequests::Undo undo = {},
        std::chrono::milliseconds patience = 5s)
{
    const auto request = requests.Push(std::move(work), std::move(undo));
    server.Wake();
    return ThreadRequests::Await(*request, patience).value_or(-100);
}

} // namespace

TEST(ThreadRequests, AnswersEachRequestInOrderOnTheServingThread)
{
    ThreadRequests requests;
    Server server(requests);
    const std::thread::id caller = std::this_thread::get_id();
    EXPECT_EQ(Ask(requests, server, [&] { return std::this_thread::get_id() != caller ? 7 : 0; }), 7);

    // Several queued before one drain run in the order they came.
    std::vector<int> order;
    std::vector<std::shared_ptr<ThreadRequests::Request>> queued;
    for (int i = 0; i < 5; ++i)
        queued.push_back(requests.Push([&order, i] { return order.push_back(i), i; }));
    server.Wake();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ThreadRequests::Await(*queued[i], 5s), i);
    EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 4}));

    const LogCapture log;
    EXPECT_EQ(Ask(requests, server, []() -> int { throw std::runtime_error("broken"); }), -1);
    EXPECT_TRUE(log.Contains("hotkeys: thread work failed: broken"));
    EXPECT_EQ(Ask(requests, server, [] { return 3; }), 3);
}

TEST(ThreadRequests, SkipsAnAbandonedRequestAndUndoesOneThatRanTooLate)
{
    ThreadRequests requests;
    Server server(requests);
    ThreadSignal release;
    ThreadSignal blocking;
    std::atomic<int> registered = 0;
    std::atomic<int> undone = 0;

    // The serving thread is stuck in the first request while the caller gives it up…
    const auto first = requests.Push(
        [&] {
            blocking.Give();
            release.Wait();
            return ++registered, 0;
        },
        [&](int result) { undone += result == 0; });
    server.Wake();
    blocking.Wait();
    EXPECT_EQ(ThreadRequests::Await(*first, 20ms), std::nullopt);
    // …and gives up the next one while it is still queued.
    const auto second = requests.Push([&] { return ++registered, 0; }, [&](int) { ++undone; });
    server.Wake();
    EXPECT_EQ(ThreadRequests::Await(*second, 20ms), std::nullopt);

    release.Give();
    // The requests belong to the queue as much as to their callers.
    EXPECT_EQ(Ask(requests, server, [&] { return registered.load(); }), 1);
    EXPECT_EQ(undone, 1);
}

} // namespace VorleQuib
