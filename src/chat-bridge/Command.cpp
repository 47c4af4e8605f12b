/*
 * Turns one line of JSON into a Command by way of a table that pairs each key with a pointer to
 * the member it fills. Parse walks the table, looks up the value for each key and hands it to
 * Assign, which picks the conversion from the pointer's type. Members with no key in the line keep
 * their defaults, while one value of the wrong type drops the whole command.
 */
#include "chat-bridge/Command.h"

#include "VorleQuib.Core/Json/Json.h"

#include <QString>

#include <array>
#include <variant>

namespace VorleQuib::ChatBridge {

namespace {

using Target = std::variant<std::string Command::*, std::vector<std::string> Command::*,
                            std::vector<std::int64_t> Command::*, std::int64_t Command::*>;

struct Field {
    std::string_view Key;
    Target Member;
};

// The size is part of the type, so a tenth key needs it raised to 10. A member of a new type also
// needs an alternative in Target and a branch in Assign.
const std::array<Field, 9> Fields{{
    {"cmd", &Command::Cmd},
    {"id", &Command::ID},
    {"chat", &Command::Chat},
    {"text", &Command::Text},
    {"path", &Command::Path},
    {"sender", &Command::Sender},
    {"ids", &Command::IDs},
    {"levels", &Command::Levels},
    {"seconds", &Command::Seconds},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

/// Null leaves the field as it is, as for an absent key.
bool Assign(Command& command, const Target& target, const Json& value)
{
    if (value.IsNull())
        return true;
    if (auto text = std::get_if<std::string Command::*>(&target)) {
        const auto string = value.AsString();
        if (!string)
            return false;
        command.*(*text) = std::string(*string);
    } else if (auto texts = std::get_if<std::vector<std::string> Command::*>(&target)) {
        if (!value.IsArray())
            return false;
        std::vector<std::string> items;
        for (const Json& item : value.Items()) {
            const auto string = item.AsString();
            if (!string && !item.IsNull())
                return false;
            // A null item becomes an empty string, so ["a", null] gives two entries and later ones
            // keep their places.
            items.emplace_back(string.value_or(""));
        }
        command.*(*texts) = std::move(items);
    } else if (auto numbers = std::get_if<std::vector<std::int64_t> Command::*>(&target)) {
        if (!value.IsArray())
            return false;
        std::vector<std::int64_t> items;
        for (const Json& item : value.Items()) {
            const auto number = item.AsInteger();
            if (!number)
                return false;
            items.push_back(*number);
        }
        command.*(*numbers) = std::move(items);
    } else {
        // Integers are the one alternative left here; std::get would throw if Target gained
        // another without a branch above.
        const auto number = value.AsInteger();
        if (!number)
            return false;
        command.*std::get<std::int64_t Command::*>(target) = *number;
    }
    return true;
}

} // namespace

std::optional<Command> Command::Parse(std::string_view line)
{
    const auto json = Json::TryParse(line);
    if (!json || !json->IsObject())
        return std::nullopt;
    Command command;
    for (const Field& field : Fields) {
        // The search that ignores case runs to the end, so the last spelling wins: with no exact
        // "cmd", {"CMD":"a","Cmd":"b"} gives "b".
        const Json* value = json->Find(field.Key);
        if (!value)
            for (const Json::Member& member : json->Members())
                if (SameIgnoringCase(member.Name, field.Key))
                    value = &member.Value;
        if (value && !Assign(command, field.Member, *value))
            return std::nullopt;
    }
    return command;
}

} // namespace VorleQuib::ChatBridge
