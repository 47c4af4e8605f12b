/*
 * Gives the agent code typed access to JSON members, plus small helpers for paths and line-based
 * files. The typed getters go through Member, which absorbs null and non-object input, so lookups
 * can be chained without checks between them. Returned pointers and line views borrow from the
 * caller's data and must not outlive it.
 */
#include "VorleQuib.Core/Agents/AgentJson.h"

#include "VorleQuib.Core/AgentWire/AgentBridgeWire.h"

namespace VorleQuib::AgentJson {
namespace {

const Json* Member(const Json* object, std::string_view key)
{
    return object && object->IsObject() ? object->Find(key) : nullptr;
}

} // namespace

std::optional<QString> Str(const Json* object, std::string_view key)
{
    const Json* member = Member(object, key);
    const std::optional<std::string_view> text = member ? member->AsString() : std::nullopt;
    return text ? std::optional(QString::fromUtf8(text->data(), qsizetype(text->size()))) : std::nullopt;
}

std::optional<bool> Bool(const Json* object, std::string_view key)
{
    const Json* member = Member(object, key);
    return member ? member->AsBool() : std::nullopt;
}

std::optional<std::int64_t> Int(const Json* object, std::string_view key)
{
    const Json* member = Member(object, key);
    // 3.0 gives 3, while 3.5 and the text "3" are absent.
    return member ? AgentBridgeWire::WholeNumber(*member) : std::nullopt;
}

const Json* Object(const Json* object, std::string_view key)
{
    const Json* member = Member(object, key);
    return member && member->IsObject() ? member : nullptr;
}

const Json* Array(const Json* object, std::string_view key)
{
    const Json* member = Member(object, key);
    return member && member->IsArray() ? member : nullptr;
}

std::optional<Json> ParseObject(std::string_view bytes)
{
    return AgentBridgeWire::ParseObject(bytes);
}

QString LastPathComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\'))
        --end;
    const QStringView trimmed = QStringView(path).left(end);
    // Without a separator both searches give -1, so the part starts at 0 and the whole text is
    // returned. "C:\work\app\" gives "app"; "/" gives an empty text.
    const qsizetype separator = std::max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
    return trimmed.mid(separator + 1).toString();
}

std::vector<std::string_view> Lines(std::string_view buffer)
{
    std::vector<std::string_view> lines;
    while (!buffer.empty()) {
        const std::size_t end = buffer.find('\n');
        std::string_view line = buffer.substr(0, end);
        // Text after the last line feed counts as a line too; callers that must not see a
        // half-written line cut it off first.
        buffer = end == std::string_view::npos ? std::string_view() : buffer.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Tested after the carriage return is gone, so "a\r\n\r\nb" gives "a" and "b".
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

} // namespace VorleQuib::AgentJson
