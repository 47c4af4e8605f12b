// Calvetra, the hook relay: a coding agent runs it for every hook event with the event on standard input, and
// it prints whatever the program answers, or nothing, and exits with 0.

#include "VorleQuib.Platform/AgentPipe/AgentPipe.h"
#include "hook-relay/CalvetraClient.h"

int main(int argc, char** argv)
{
    try {
        using namespace VorleQuib;
        const std::optional<std::string_view> agent =
            argc > 1 ? std::optional<std::string_view>(argv[1]) : std::nullopt;
        return CalvetraClient::Run(agent, {AgentPipe::ReadStandardInput, AgentPipe::WriteStandardOutput},
                                   std::nullopt, AgentPipe::ConsoleWindow());
    } catch (...) {
        return 0;
    }
}
