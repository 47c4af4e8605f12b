#include "VorleQuib.Platform/AgentPipe/AgentBridgeServer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace VorleQuib {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

class PipeConnection final : public ICalvetraConnection {
public:
    PipeConnection(std::shared_ptr<AgentPipe::Stream> stream, AgentBridgeWire::Request request)
        : stream_(std::move(stream)), request_(std::move(request)),
          ancestors_(request_.HookPid > 0 ? AgentPipe::Ancestors(request_.HookPid) : AgentAncestry())
    {
    }

    ~PipeConnection() override { Release(); }

    AgentKind Agent() const override { return request_.Agent; }
    std::int32_t HookPid() const override { return request_.HookPid; }
    const Json& Event() const override { return request_.Event; }
    std::int64_t ConsoleWindow() const override { return request_.ConsoleWindow; }
    bool PeerGone() const override { return stream_->PeerGone(); }
    bool FromPipe() const override { return true; }
    const AgentAncestry& Ancestors() const override { return ancestors_; }

    void Reply(const Json& document) override
    {
        if (answered_.exchange(1) != 0)
            return;
        // Writing blocks until the relay has read it all, which is never the caller's thread's business. A
        // relay that stops reading holds this thread for the limit at most.
        std::thread([stream = stream_, bytes = document.Write()] {
            const auto deadline = Clock::now() + AgentBridgeServer::ReplyLimit;
            if (stream->WriteAll(bytes, AgentBridgeServer::ReplyLimit))
                stream->Drain(std::max(milliseconds(0),
                                       std::chrono::duration_cast<milliseconds>(deadline - Clock::now())));
            stream->Close();
        }).detach();
    }

    void Release() override
    {
        if (answered_.exchange(1) == 0)
            stream_->Close();
    }

private:
    std::shared_ptr<AgentPipe::Stream> stream_;
    AgentBridgeWire::Request request_;
    AgentAncestry ancestors_;
    std::atomic<int> answered_ = 0;
};

} // namespace

struct AgentBridgeServer::Shared {
    Callback OnConnection;
    /// Held while a call is handed out; Dispose takes it to close the door, so that no callback runs after it.
    std::mutex CallbackGate;
    bool Disposed = false;
    std::shared_ptr<AgentPipe::CancelSignal> Cancel = AgentPipe::CancelSignal::Create();
    std::mutex Lock;
    std::condition_variable Ended;
    bool LoopEnded = false;
};

AgentBridgeServer::AgentBridgeServer(std::string pipeName, Callback callback)
    : pipeName_(std::move(pipeName)), shared_(std::make_shared<Shared>())
{
    shared_->OnConnection = std::move(callback);
}

AgentBridgeServer::~AgentBridgeServer()
{
    Dispose();
}

milliseconds AgentBridgeServer::Backoff(int failures)
{
    return milliseconds(std::min<std::int64_t>(100LL * std::max(failures, 0), 5000));
}

void AgentBridgeServer::Receive(std::shared_ptr<AgentPipe::Stream> stream, const Callback& callback,
                                const AgentPipe::CancelSignal* cancel, milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    std::string buffer;
    char chunk[16384];
    while (buffer.size() < AgentBridgeWire::MaxRequestBytes) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left <= milliseconds(0)) {
            stream->Close();
            return;
        }
        const int count = stream->Read(chunk, int(sizeof chunk), left, cancel);
        if (count < 0) {
            stream->Close();
            return;
        }
        if (count == 0)
            break;
        buffer.append(chunk, std::size_t(count));
        if (std::string_view(chunk, std::size_t(count)).find('\n') != std::string_view::npos)
            break;
    }
    std::optional<AgentBridgeWire::Request> request = AgentBridgeWire::ParseRequest(buffer);
    if (!request || (cancel && cancel->IsRaised())) {
        stream->Close();
        return;
    }
    // The relay waits for this connection, so its parents can still be found now; they are recorded before the
    // call can be released and the relay can end.
    auto connection = std::make_shared<PipeConnection>(stream, std::move(*request));
    try {
        callback(std::move(connection));
    } catch (...) {
        // The callback only hands the call on; what it threw ends this receive and nothing else.
    }
}

void AgentBridgeServer::Start()
{
    if (started_)
        return;
    started_ = true;
    std::shared_ptr<AgentPipe::Listener> listener = AgentPipe::Listener::Create(pipeName_);
    loop_ = std::thread([shared = shared_, listener] {
        int failures = 0;
        const AgentPipe::CancelSignal& cancel = *shared->Cancel;
        for (;;) {
            std::unique_ptr<AgentPipe::Stream> client;
            const AgentPipe::Listener::Outcome outcome = listener->Accept(cancel, client);
            if (outcome == AgentPipe::Listener::Outcome::Client) {
                failures = 0;
                std::thread([shared, stream = std::shared_ptr<AgentPipe::Stream>(std::move(client))] {
                    const Callback handOut = [&shared](std::shared_ptr<ICalvetraConnection> call) {
                        std::lock_guard gate(shared->CallbackGate);
                        if (!shared->Disposed)
                            shared->OnConnection(std::move(call));
                    };
                    Receive(stream, handOut, shared->Cancel.get());
                }).detach();
                continue;
            }
            if (outcome == AgentPipe::Listener::Outcome::Failed) {
                ++failures;
                std::unique_lock guard(shared->Lock);
                // The signal also ends this wait: Dispose raises it and then notifies.
                if (shared->Ended.wait_for(guard, Backoff(failures), [&] { return cancel.IsRaised(); }))
                    break;
                continue;
            }
            break;
        }
        std::lock_guard guard(shared->Lock);
        shared->LoopEnded = true;
        shared->Ended.notify_all();
    });
}

void AgentBridgeServer::Dispose()
{
    {
        // A receive that is handing out a call finishes first; later ones find the door closed and release
        // their call.
        std::lock_guard gate(shared_->CallbackGate);
        shared_->Disposed = true;
    }
    if (!loop_.joinable())
        return;
    {
        std::unique_lock guard(shared_->Lock);
        shared_->Cancel->Raise();
        shared_->Ended.notify_all();
        shared_->Ended.wait_for(guard, std::chrono::seconds(1), [&] { return shared_->LoopEnded; });
    }
    // The loop holds only what it shares with us, so it may finish on its own after the second.
    if (shared_->LoopEnded)
        loop_.join();
    else
        loop_.detach();
}

} // namespace VorleQuib
