#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What the relay does with one hook event: carry it to the program and hand back the answer. It never fails
/// towards the agent: the answer is the program's reply or nothing, always with exit code 0.
namespace VorleQuib::CalvetraClient {

struct Streams {
    /// Everything on standard input.
    std::string (*ReadInput)();
    void (*WriteOutput)(std::string_view bytes);
};

/// Always 0. Without a pipe name the user's own is used.
int Run(std::optional<std::string_view> agent, const Streams& streams, std::optional<std::string> pipeName,
        std::int64_t consoleWindow);

/// The reply, possibly empty.
std::string Forward(std::string_view request, const std::string& pipeName);

} // namespace VorleQuib::CalvetraClient
