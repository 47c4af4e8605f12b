#pragma once

#include "VorleQuib.Core/AgentWire/AgentBridgeWire.h"
#include "VorleQuib.Core/AgentWire/CalvetraConnection.h"
#include "VorleQuib.Platform/AgentPipe/AgentPipe.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace VorleQuib {

/// Listens on the per-user pipe and hands every valid request to the callback, on a thread of its own. Only a
/// reply writes to the pipe; a call that is released sees the end of the stream, which the relay prints as
/// nothing. Start and Dispose belong to one thread.
class AgentBridgeServer {
public:
    using Callback = std::function<void(std::shared_ptr<ICalvetraConnection>)>;

    /// A client that has not sent its line within this time is closed.
    static constexpr std::chrono::seconds ReceiveLimit{5};
    /// A reply that the client has not read within this time is given up, and the pipe closed.
    static constexpr std::chrono::seconds ReplyLimit{5};

    AgentBridgeServer(std::string pipeName, Callback callback);
    ~AgentBridgeServer();

    /// Once; a later call does nothing.
    void Start();
    /// Stops accepting and receiving; connections handed out stay open until answered or released.
    void Dispose();

    /// The pause after this many accept failures in a row.
    static std::chrono::milliseconds Backoff(int failures);

    /// Receives one request from a connected client: the callback gets it, or the stream is closed unanswered.
    static void Receive(std::shared_ptr<AgentPipe::Stream> stream, const Callback& callback,
                        const AgentPipe::CancelSignal* cancel, std::chrono::milliseconds limit = ReceiveLimit);

private:
    struct Shared;

    std::string pipeName_;
    std::shared_ptr<Shared> shared_;
    std::thread loop_;
    bool started_ = false;
};

} // namespace VorleQuib
