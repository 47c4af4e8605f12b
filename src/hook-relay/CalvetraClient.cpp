#include "hook-relay/CalvetraClient.h"

#include "VorleQuib.Core/AgentWire/AgentBridgeWire.h"
#include "VorleQuib.Platform/AgentPipe/AgentPipe.h"

namespace VorleQuib::CalvetraClient {

std::string Forward(std::string_view request, const std::string& pipeName)
{
    // Not listed: the program does not run for this user.
    if (!AgentPipe::Exists(pipeName))
        return {};
    const std::unique_ptr<AgentPipe::Stream> pipe =
        AgentPipe::Connect(pipeName, std::chrono::milliseconds(1000));
    // Bounded on the program's side, which closes a pipe whose request has not come within its own limit.
    if (!pipe || !pipe->WriteAll(request, std::chrono::milliseconds::max()))
        return {};
    // No time limit: a permission request waits for the user, and the agent's own hook time-out bounds it.
    std::string reply;
    char chunk[16384];
    for (;;) {
        const int count = pipe->Read(chunk, int(sizeof chunk), std::chrono::milliseconds::max(), nullptr);
        if (count <= 0)
            return reply;
        reply.append(chunk, std::size_t(count));
    }
}

int Run(std::optional<std::string_view> agent, const Streams& streams, std::optional<std::string> pipeName,
        std::int64_t consoleWindow)
{
    try {
        const std::string input = streams.ReadInput();
        const std::string_view agentText = agent && !agent->empty() ? *agent : std::string_view("claude");
        const std::optional<std::string> request =
            AgentBridgeWire::BuildRequest(agentText, AgentPipe::ProcessId(), input, consoleWindow);
        if (!request)
            return 0;
        const std::string reply = Forward(*request, pipeName ? *pipeName : AgentPipe::Name());
        if (!reply.empty())
            streams.WriteOutput(reply);
    } catch (...) {
        // Nothing ever reaches the agent but the program's answer.
    }
    return 0;
}

} // namespace VorleQuib::CalvetraClient
