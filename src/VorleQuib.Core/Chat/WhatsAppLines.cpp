/*
 * Converts both directions of the bridge's line protocol. Incoming text is parsed as one JSON
 * object, and a LineReader copies its known keys into optional members while remembering whether
 * any had the wrong type; Parse looks at that flag once, after the last key. Outgoing commands
 * collect key and value pairs in a vector, which ToJson turns into one object in the order they
 * were added.
 */
#include "VorleQuib.Core/Chat/WhatsAppLines.h"

#include "VorleQuib.Core/Json/Json.h"

#include <limits>

namespace VorleQuib {

namespace {

/// A key the line did not carry, or carried as null, leaves the member absent; any other type fails the line.
class LineReader {
public:
    // Keeps a reference, so the parsed object must outlive the reader.
    explicit LineReader(const Json& object) : object_(object) {}

    bool Failed() const { return failed_; }

    // A value of the wrong type leaves the member untouched and sets failed_, which no later key
    // clears.
    void Text(std::string_view key, std::optional<QString>& member)
    {
        if (const Json* value = Present(key)) {
            if (const auto text = value->AsString())
                member = QString::fromUtf8(text->data(), qsizetype(text->size()));
            else
                failed_ = true;
        }
    }

    void Bool(std::string_view key, std::optional<bool>& member)
    {
        if (const Json* value = Present(key)) {
            if (const auto flag = value->AsBool())
                member = *flag;
            else
                failed_ = true;
        }
    }

    // The range is checked before narrowing, so a number too large for the member fails the line
    // instead of wrapping: 3000000000 is refused for an int but fits a 64-bit member.
    template <class Integer>
    void Number(std::string_view key, std::optional<Integer>& member)
    {
        if (const Json* value = Present(key)) {
            const auto number = value->AsInteger();
            if (number && std::in_range<Integer>(*number))
                member = Integer(*number);
            else
                failed_ = true;
        }
    }

    void Numbers(std::string_view key, std::optional<std::vector<int>>& member)
    {
        if (const Json* value = Present(key)) {
            if (!value->IsArray()) {
                failed_ = true;
                return;
            }
            // Filled apart from the member, so one bad element leaves the member absent rather
            // than half filled. An empty array still yields a present, empty vector.
            std::vector<int> numbers;
            for (const Json& item : value->Items()) {
                const auto number = item.AsInteger();
                if (!number || !std::in_range<int>(*number)) {
                    failed_ = true;
                    return;
                }
                numbers.push_back(int(*number));
            }
            member = std::move(numbers);
        }
    }

    void Texts(std::string_view key, std::optional<QStringList>& member)
    {
        if (const Json* value = Present(key)) {
            if (!value->IsArray()) {
                failed_ = true;
                return;
            }
            QStringList texts;
            for (const Json& item : value->Items()) {
                const auto text = item.AsString();
                if (!text) {
                    failed_ = true;
                    return;
                }
                texts.append(QString::fromUtf8(text->data(), qsizetype(text->size())));
            }
            member = std::move(texts);
        }
    }

private:
    // Folds a missing key and an explicit null into one null pointer, which is why the readers
    // above treat both as absent and not as failures.
    const Json* Present(std::string_view key) const
    {
        const Json* value = object_.Find(key);
        return value && !value->IsNull() ? value : nullptr;
    }

    const Json& object_;
    bool failed_ = false;
};

} // namespace

std::optional<WhatsAppBridgeLine> WhatsAppBridgeLine::Parse(QStringView line)
{
    const QByteArray bytes = line.toUtf8();
    const auto json = Json::TryParse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!json || !json->IsObject())
        return std::nullopt;

    WhatsAppBridgeLine result;
    LineReader read(*json);
    // Type is a plain string, so it goes through a local optional. A line without "type" still
    // parses, with an empty Type.
    std::optional<QString> type;
    read.Text("type", type);
    result.Type = type.value_or(QString());
    read.Text("state", result.State);
    read.Text("detail", result.Detail);
    read.Text("phone", result.Phone);
    read.Text("pushName", result.PushName);
    read.Number("protocol", result.ProtocolVersion);
    read.Text("code", result.Code);
    read.Text("id", result.Id);
    read.Text("chat", result.Chat);
    read.Text("chatName", result.ChatName);
    read.Bool("isGroup", result.IsGroup);
    read.Text("sender", result.Sender);
    read.Text("senderName", result.SenderName);
    read.Text("text", result.Text);
    read.Text("kind", result.Kind);
    read.Text("fileName", result.FileName);
    read.Number("ts", result.Ts);
    read.Bool("muted", result.Muted);
    read.Bool("archived", result.Archived);
    read.Text("avatarPath", result.AvatarPath);
    read.Text("imagePath", result.ImagePath);
    read.Text("audioPath", result.AudioPath);
    read.Number("seconds", result.Seconds);
    read.Numbers("waveform", result.Waveform);
    read.Texts("ids", result.Ids);
    read.Bool("ok", result.Ok);
    read.Text("error", result.Error);
    read.Text("reason", result.Reason);
    // One known key of the wrong type discards the whole line, including the members already read.
    if (read.Failed())
        return std::nullopt;
    return result;
}

// The name becomes the first pair. Name() relies on that, and since Set appends behind it, the
// vector is never empty and its front holds a string.
WhatsAppCommand::WhatsAppCommand(const QString& name)
{
    pairs_.emplace_back("cmd", name);
}

// Returns the command itself so that calls can be chained; the result is an lvalue, so a caller
// that wants to hand the chain on without a copy has to move it.
WhatsAppCommand& WhatsAppCommand::Set(const QString& key, Value value)
{
    pairs_.emplace_back(key, std::move(value));
    return *this;
}

QString WhatsAppCommand::Name() const
{
    return std::get<QString>(pairs_.front().second);
}

// Visits each value by its stored type. WhatsAppCommand("sendVoice") with "seconds" set to 5
// becomes {"cmd":"sendVoice","seconds":5}.
QString WhatsAppCommand::ToJson() const
{
    Json::Object members;
    for (const auto& [key, value] : pairs_) {
        Json json = std::visit(
            [](const auto& item) -> Json {
                using Item = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<Item, QString>) {
                    return Json(item.toStdString());
                } else if constexpr (std::is_same_v<Item, std::int64_t>) {
                    return Json(item);
                } else if constexpr (std::is_same_v<Item, QStringList>) {
                    Json::Array texts;
                    for (const QString& text : item)
                        texts.emplace_back(text.toStdString());
                    return Json(std::move(texts));
                } else {
                    // The remaining alternative is the vector of int; a type added to Value would
                    // land in this branch unless it gets its own.
                    Json::Array numbers;
                    for (int number : item)
                        numbers.emplace_back(number);
                    return Json(std::move(numbers));
                }
            },
            value);
        // Names are not checked for repeats: a second pair of one name is written again.
        members.push_back({key.toStdString(), std::move(json)});
    }
    const QByteArray text = QByteArray::fromStdString(Json(std::move(members)).Write());
    return QString::fromUtf8(text);
}

} // namespace VorleQuib
