/*
 * Encodes one hook call as a JSON line for the relay's pipe and decodes it at the other end.
 * BuildRequest wraps the agent's own input as the event; ParseRequest cuts at the first line feed,
 * checks the shape through ParseObject and brings numbers into range through WholeNumber. Nothing
 * here keeps state, and malformed input comes back as an empty optional instead of an error.
 */
#include "VorleQuib.Core/AgentWire/AgentBridgeWire.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VorleQuib {

AgentKind AgentKindFromHookName(std::optional<std::string_view> name)
{
    std::string lower(name.value_or(std::string_view()));
    // ASCII letters are lowered by hand, so the locale plays no part. An absent name is an empty
    // text by now and ends as Claude.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return lower.find("codex") != std::string::npos ? AgentKind::Codex : AgentKind::Claude;
}

namespace AgentBridgeWire {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string PipeNameFor(std::string_view userPart)
{
    std::string name = "VorleQuib-agents-";
    for (const char c : userPart) {
        // Works byte by byte: "a.b" gives "VorleQuib-agents-a_b", and a two-byte UTF-8 letter
        // gives two underscores.
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        name += plain ? c : '_';
    }
    return name;
}

std::optional<std::string> BuildRequest(std::optional<std::string_view> agent, std::int32_t hookPid,
                                        std::string_view input, std::int64_t consoleWindow)
{
    if (input.size() > 2 && input.starts_with(ByteOrderMark))
        input.remove_prefix(ByteOrderMark.size());
    // The reader would skip a second mark; the agent's input never holds one.
    if (input.starts_with(ByteOrderMark))
        return std::nullopt;
    std::optional<Json> event = Json::TryParse(input, JsonSyntax::Strict);
    if (!event)
        return std::nullopt;
    Json request = Json::Object{};
    // A null agent can be written, but ParseRequest refuses it on the reading side.
    request.Set("agent", agent ? Json(*agent) : Json(nullptr));
    request.Set("hookPid", hookPid);
    request.Set("event", std::move(*event));
    if (consoleWindow != 0)
        request.Set("consoleHwnd", consoleWindow);
    return request.Write() + "\n";
}

std::optional<Json> ParseObject(std::string_view bytes)
{
    if (bytes.starts_with(ByteOrderMark))
        return std::nullopt;
    std::optional<Json> value = Json::TryParse(bytes, JsonSyntax::Strict);
    if (!value || !value->IsObject())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> WholeNumber(const Json& value)
{
    if (!value.IsNumber())
        return std::nullopt;
    if (const auto integer = value.AsInteger())
        return integer;
    const std::optional<double> number = value.AsDouble();
    // NaN counts as 0; it must not reach the cast at the end.
    if (!number || std::isnan(*number))
        return number ? std::optional<std::int64_t>(0) : std::nullopt;
    if (std::trunc(*number) != *number)
        return std::nullopt;
    using Limits = std::numeric_limits<std::int64_t>;
    // This is 2^63, one more than the largest 64-bit value, so the bound is inclusive: casting it
    // would be undefined.
    if (*number >= 9.2233720368547758e18)
        return Limits::max();
    if (*number <= -9.2233720368547758e18)
        return Limits::min();
    return static_cast<std::int64_t>(*number);
}

std::optional<Request> ParseRequest(std::string_view bytes)
{
    if (const std::size_t end = bytes.find('\n'); end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    std::optional<Json> request = ParseObject(bytes);
    if (!request)
        return std::nullopt;
    const std::optional<std::string_view> agent = (*request)["agent"].AsString();
    // Points into request, which must therefore live until the event has been moved out.
    Json* event = request->Find("event");
    if (!agent || !event || !event->IsObject())
        return std::nullopt;
    Request result;
    result.Agent = AgentKindFromHookName(*agent);
    // Keeps the low 32 bits: 4294967295 becomes -1, and whatever WholeNumber refuses becomes 0.
    result.HookPid = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(WholeNumber((*request)["hookPid"]).value_or(0) & 0xFFFFFFFF));
    result.ConsoleWindow = WholeNumber((*request)["consoleHwnd"]).value_or(0);
    result.Event = std::move(*event);
    return result;
}

} // namespace AgentBridgeWire
} // namespace VorleQuib
