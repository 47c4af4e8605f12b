#pragma once

#include "VorleQuib.Core/AgentWire/AgentProcess.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The per-user pipe between the hook relay and the program: a named pipe that only this user may open on
/// Windows, a Unix-domain socket in the user's runtime folder on Linux. Both ends check that the other runs as
/// the same user. Everything here is safe from any thread and never throws.
namespace VorleQuib::AgentPipe {

using std::chrono::milliseconds;

/// The user's security identifier on Windows (else the user name), the user id on Linux.
std::string UserPart();

/// The pipe's name for this user.
std::string Name();

/// The console window of this process, or 0.
std::int64_t ConsoleWindow();

std::int32_t ProcessId();

/// All of standard input as bytes; what was read before a failure.
std::string ReadStandardInput();
void WriteStandardOutput(std::string_view bytes);

/// The process and its parents, up to one that has none, a system process (id 4 or below) or a repeat.
AgentAncestry Ancestors(std::int32_t processId);

/// False only when the pipe is surely not there; a listing that fails says true, so that connecting decides.
bool Exists(const std::string& name);

/// Wakes every wait that was handed it, for good.
class CancelSignal {
public:
    static std::shared_ptr<CancelSignal> Create();
    virtual ~CancelSignal() = default;
    virtual void Raise() = 0;
    virtual bool IsRaised() const = 0;
};

/// One end of a connection.
class Stream {
public:
    virtual ~Stream() = default;

    /// Bytes read (at most `size`), 0 at the end of the stream, -1 on a failure, the time limit or the signal.
    virtual int Read(char* buffer, int size, milliseconds limit, const CancelSignal* cancel) = 0;
    /// Blocks until everything is written, for at most `limit`; false on a failure or the time limit.
    virtual bool WriteAll(std::string_view bytes, milliseconds limit) = 0;
    /// Waits until the other end has read everything written, for at most `limit`.
    virtual void Drain(milliseconds limit) = 0;
    /// Whether the other end has gone; takes and drops what it sent meanwhile. True once closed here.
    virtual bool PeerGone() = 0;
    virtual void Close() = 0;
};

/// The relay's end: nothing when the pipe does not accept within the limit, or its server runs as another user.
std::unique_ptr<Stream> Connect(const std::string& name, milliseconds limit);

/// The program's end of the pipe.
class Listener {
public:
    enum class Outcome {
        Client,
        Cancelled,
        /// An input, output or access failure, after which accepting may work again.
        Failed,
        /// Anything else: the listener is no use any more.
        Broken,
    };

    /// Creates the pipe at once, so that relays find it; a failure here is met again by Accept.
    static std::unique_ptr<Listener> Create(const std::string& name);
    virtual ~Listener() = default;

    /// Waits for the next client of this user; clients of other users are turned away meanwhile.
    virtual Outcome Accept(const CancelSignal& cancel, std::unique_ptr<Stream>& client) = 0;
};

} // namespace VorleQuib::AgentPipe
