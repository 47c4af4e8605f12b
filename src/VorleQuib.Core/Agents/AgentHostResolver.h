#pragma once

#include "VorleQuib.Core/AgentWire/AgentKind.h"
#include "VorleQuib.Core/AgentWire/AgentProcess.h"
#include "VorleQuib.Core/Agents/AgentModel.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace VorleQuib {

/// What the resolver asks of the desktop. Each may be called from a pool thread.
struct AgentHostLookups {
    /// The process's main window, or 0.
    std::function<std::uintptr_t(std::int32_t processId)> MainWindow = [](std::int32_t) { return 0; };
    /// The program's own description of itself; none when it has none.
    std::function<std::optional<QString>(std::int32_t processId)> DisplayName = [](std::int32_t) {
        return std::optional<QString>();
    };
    std::function<bool(std::int64_t window)> IsWindowVisible = [](std::int64_t) { return false; };
    /// This program, which never hosts an agent although it has windows.
    std::int32_t OwnProcessId = 0;
};

/// Turns the relay's recorded parents into the agent's process and the application that shows it.
namespace AgentHostResolver {

struct Resolution {
    AgentHost Host;
    /// The name the user gave a Claude session.
    std::optional<QString> SessionName;
};

/// Names that end the walk: the shell and the system's own services never host an agent.
bool EndsWalk(const QString& lowerName);
bool IsAgentProcess(const QString& lowerName, AgentKind kind);

/// Walks from the relay (the chain's first entry) up through its parents.
Resolution Resolve(const AgentAncestry& ancestors, std::int64_t consoleWindow, AgentKind kind,
                   const QString& claudeDirectory, const AgentHostLookups& lookups);

/// The "name" of "sessions/<pid>.json" in Claude's folder, when it is a text that is not blank.
std::optional<QString> ClaudeSessionName(const QString& claudeDirectory, std::int32_t agentProcessId);

/// The host application's main window, else the agent's console while it is shown, else 0.
std::uintptr_t Window(const AgentHost& host, const AgentHostLookups& lookups);

} // namespace AgentHostResolver
} // namespace VorleQuib
