#pragma once

#include "VorleQuib.Core/AgentWire/AgentKind.h"
#include "VorleQuib.Core/AgentWire/AgentProcess.h"
#include "VorleQuib.Core/Json/Json.h"

#include <cstdint>

namespace VorleQuib {

/// One hook call, from the relay over the pipe or made up from a Codex rollout file. Reply and Release take
/// effect at most once between them, from any thread.
class ICalvetraConnection {
public:
    virtual ~ICalvetraConnection() = default;

    virtual AgentKind Agent() const = 0;
    virtual std::int32_t HookPid() const = 0;
    virtual const Json& Event() const = 0;
    virtual std::int64_t ConsoleWindow() const = 0;
    /// True once the relay has closed its end.
    virtual bool PeerGone() const = 0;
    /// Whether the call came over the pipe, rather than from a rollout file.
    virtual bool FromPipe() const = 0;
    /// The relay and its parents as they were when the call arrived; empty for a rollout event.
    virtual const AgentAncestry& Ancestors() const = 0;

    virtual void Reply(const Json& document) = 0;
    virtual void Release() = 0;
};

} // namespace VorleQuib
