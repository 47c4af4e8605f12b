#pragma once

#include "VorleQuib.Core/AgentWire/AgentKind.h"
#include "VorleQuib.Core/Json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The request line that the hook relay writes and the program reads, and the name of the pipe between them.
namespace VorleQuib::AgentBridgeWire {

struct Request {
    AgentKind Agent = AgentKind::Claude;
    std::int32_t HookPid = 0;
    Json Event;
    std::int64_t ConsoleWindow = 0;
};

/// The most that is read of one request.
inline constexpr std::size_t MaxRequestBytes = 8'000'000;

/// "VorleQuib-agents-" and the user part, of which every character but ASCII letters, digits and "-" becomes
/// "_". The system back end supplies the user part.
std::string PipeNameFor(std::string_view userPart);

/// One compact line ending in a line feed, or nothing when the input is not JSON (a leading byte-order mark
/// is skipped).
std::optional<std::string> BuildRequest(std::optional<std::string_view> agent, std::int32_t hookPid,
                                        std::string_view input, std::int64_t consoleWindow);

/// Reads up to the first line feed; nothing unless it is an object with a text "agent" and an object "event".
std::optional<Request> ParseRequest(std::string_view bytes);

/// A strict JSON object: no comments, trailing commas or byte-order mark.
std::optional<Json> ParseObject(std::string_view bytes);

/// A JSON number that holds a whole value, saturated to 64 bits; nothing for any other value or a fraction.
std::optional<std::int64_t> WholeNumber(const Json& value);

} // namespace VorleQuib::AgentBridgeWire
