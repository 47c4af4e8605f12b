/*
 * Turns a map of fields into one line of JSON and passes it to the write function under a lock;
 * State goes through Emit, so the same lock covers its lines.
 */
#include "chat-bridge/EventWriter.h"

namespace VorleQuib::ChatBridge {

std::string EventWriter::Encode(const EventFields& fields)
{
    Json::Object members;
    for (const auto& [key, value] : fields)
        members.push_back({key, value});
    std::string line = Json(std::move(members)).Write({.EscapesAll = false});
    // The two line separators are valid in JSON strings but end lines in some readers.
    for (const auto& [raw, escaped] : {std::pair{"\u2028", "\\u2028"}, std::pair{"\u2029", "\\u2029"}})
        for (std::size_t at = line.find(raw); at != std::string::npos; at = line.find(raw, at))
            line.replace(at, 3, escaped);
    return line + "\n";
}

void EventWriter::Emit(const EventFields& fields)
{
    // Encoding touches no shared state, so it stays outside the lock, which is then held for the
    // write alone.
    const std::string line = Encode(fields);
    std::lock_guard guard(lock_);
    write_(line);
}

void EventWriter::State(std::string_view state, std::string_view detail)
{
    EventFields fields{{"type", "state"}, {"state", state}, {"protocol", ProtocolVersion}};
    if (!detail.empty())
        fields["detail"] = detail;
    Emit(fields);
}

} // namespace VorleQuib::ChatBridge
