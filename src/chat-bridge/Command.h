#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VorleQuib::ChatBridge {

/// One command line from the program.
struct Command {
    std::string Cmd;
    std::string ID;
    std::string Chat;
    std::string Text;
    std::string Path;
    std::string Sender;
    std::vector<std::string> IDs;
    std::vector<std::int64_t> Levels;
    std::int64_t Seconds = 0;

    /// Nothing for a line that is not a JSON object or holds a value of the wrong type. Keys match without
    /// regard to case, an exact match first; unknown keys are ignored.
    static std::optional<Command> Parse(std::string_view line);
};

/// The longest command line, with its line feed.
constexpr std::size_t MaxCommandLine = 4 * 1024 * 1024;

} // namespace VorleQuib::ChatBridge
