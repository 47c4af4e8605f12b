/*
 * Turns an incoming chat message into one "message" event line. HandleMessage drops what should
 * not be reported, has Describe read the text and kind out of the message body, then gathers
 * names, chat settings, the avatar and media paths, and emits the line last. Canonical runs before
 * the contact lookup, since the sender's name and phone both depend on the address it returns.
 * Store errors are absorbed along the way, so a failed lookup costs a detail and not the message.
 */
#include "chat-bridge/Bridge.h"

#include <QString>

#include <array>

namespace VorleQuib::ChatBridge {

namespace {

// The age is measured against the sender's whole-second timestamp: one stamped 100 still passes at
// 280.0 and is dropped at 280.5.
constexpr auto StaleAfter = std::chrono::seconds(180);

// Trimming goes through QString so that Unicode spaces count too: a name made of no-break spaces
// is blank.
bool IsBlank(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().isEmpty();
}

// A field that does not read as a string gives empty text, so callers need no check of their own.
std::string TextOf(const Json& part, std::string_view key)
{
    return std::string(part[key].AsString().value_or(""));
}

} // namespace

// The checks run in order and the first match decides the kind. Nothing is returned for a body
// that none of them knows, and HandleMessage then drops the message.
std::optional<MessageContent> Describe(const Json& body)
{
    const auto has = [&](std::string_view key) { return body[key].IsObject(); };
    // An empty conversation text does not settle the kind; the checks below still get their turn.
    if (const auto text = body["conversation"].AsString(); text && !text->empty())
        return MessageContent{std::string(*text), "text"};
    if (has("extendedTextMessage"))
        return MessageContent{TextOf(body["extendedTextMessage"], "text"), "text"};
    // The whole image part travels along because HandleMessage needs it later to save the picture.
    if (has("imageMessage")) {
        const Json& image = body["imageMessage"];
        return MessageContent{TextOf(image, "caption"), "image", "", image};
    }
    if (has("videoMessage")) {
        const Json& video = body["videoMessage"];
        return MessageContent{TextOf(video, "caption"),
                              video["gifPlayback"].AsBool().value_or(false) ? "gif" : "video"};
    }
    if (has("ptvMessage"))
        return MessageContent{"", "video"};
    if (has("audioMessage")) {
        const Json& audio = body["audioMessage"];
        // The empty braces hold the place of Image, so that the part lands in Audio and only the
        // audio branch of HandleMessage runs.
        return MessageContent{"", audio["ptt"].AsBool().value_or(false) ? "voice" : "audio", "", {}, audio};
    }
    if (has("documentMessage")) {
        const Json& document = body["documentMessage"];
        return MessageContent{TextOf(document, "caption"), "document", TextOf(document, "fileName")};
    }
    // Here the document sits two levels deeper, but it is reported in the same form as a bare one.
    if (has("documentWithCaptionMessage")) {
        const Json& document = body["documentWithCaptionMessage"]["message"]["documentMessage"];
        return MessageContent{TextOf(document, "caption"), "document", TextOf(document, "fileName")};
    }
    if (has("stickerMessage"))
        return MessageContent{"", "sticker"};
    if (has("contactMessage"))
        return MessageContent{"", "contact", TextOf(body["contactMessage"], "displayName")};
    if (has("contactsArrayMessage"))
        return MessageContent{"", "contact", TextOf(body["contactsArrayMessage"], "displayName")};
    if (has("locationMessage"))
        return MessageContent{TextOf(body["locationMessage"], "name"), "location"};
    if (has("liveLocationMessage"))
        return MessageContent{"", "location"};
    for (std::string_view poll : {"pollCreationMessage", "pollCreationMessageV2", "pollCreationMessageV3"})
        if (has(poll))
            return MessageContent{TextOf(body[poll], "name"), "poll"};
    return std::nullopt;
}

void Bridge::HandleMessage(const ChatMessage& message)
{
    const auto chatGiven = Jid::Parse(message.Chat);
    const auto senderGiven = Jid::Parse(message.Sender);
    // Both addresses must have parsed before anything below dereferences them.
    if (message.FromMe || message.IsEdit || message.Body.IsNull() || !chatGiven || !senderGiven)
        return;
    if ((chatGiven->User == "status" && chatGiven->Server == "broadcast") ||
        chatGiven->Server == "newsletter" || chatGiven->Server == "broadcast")
        return;
    const auto now = std::chrono::system_clock::now();
    const auto sent = std::chrono::system_clock::time_point(std::chrono::seconds(message.Timestamp));
    if (sent < now - StaleAfter)
        return;
    const auto content = Describe(message.Body);
    if (!content)
        return;

    // One deadline is shared by the lookups and the photo, so a slow group name leaves less time
    // for the avatar. It starts after the filters, which need no waiting.
    const Deadline limit = Within(std::chrono::seconds(10));
    const Jid chat = Canonical(*chatGiven);
    const Jid sender = Canonical(*senderGiven);
    const std::string senderName = ContactName(limit, message.PushName, sender);
    // Messages of our own are gone by now, so in a one-to-one chat the sender is the other party
    // and names the chat.
    const std::string chatName = message.IsGroup ? GroupName(limit, *chatGiven) : senderName;

    // These values stand when the store has no row for the chat or throws.
    bool muted = false;
    bool archived = false;
    try {
        if (const auto settings = store_->Chat(*chatGiven)) {
            const auto nowSeconds =
                std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
            // -1 is a mute without end; other values are Unix seconds and the mute is over once
            // they are reached: 1000 no longer mutes at 1000.
            muted = settings->MutedUntil == -1 || settings->MutedUntil > nowSeconds;
            archived = settings->Archived;
        }
    } catch (const std::exception&) {
    }

    EventFields line{
        {"type", "message"},
        {"id", message.Id},
        {"chat", chat.ToString()},
        {"chatName", chatName},
        {"isGroup", message.IsGroup},
        {"sender", sender.ToString()},
        {"senderName", senderName},
        {"phone", sender.IsPhoneUser() ? "+" + sender.User : std::string()},
        {"text", content->Text},
        {"kind", content->Kind},
        {"fileName", content->FileName},
        {"ts", message.Timestamp},
        {"muted", muted},
        {"archived", archived},
        {"avatarPath", Avatar(limit, message.IsGroup ? *chatGiven : sender)},
    };
    if (!content->Image.IsNull())
        line["imagePath"] = SavePhoto(limit, message.Id, content->Image);
    if (!content->Audio.IsNull()) {
        line["seconds"] = content->Audio["seconds"].AsInteger().value_or(0);
        const QByteArray waveform =
            QByteArray::fromBase64(QByteArray::fromStdString(TextOf(content->Audio, "waveform")));
        if (!waveform.isEmpty()) {
            Json levels{Json::Array{}};
            // char may be signed: without the cast the byte 0xC8 could come out as -56 instead of
            // 200.
            for (const char level : waveform)
                levels.Append(int(std::uint8_t(level)));
            line["waveform"] = levels;
        }
        // An empty path leaves the key out of the line altogether.
        if (const std::string path = SaveAudio(message.Id, content->Audio); !path.empty())
            line["audioPath"] = path;
    }
    out_->Emit(line);
}

// Only addresses on the hidden server are looked up. Without a usable phone mapping, or when the
// store throws, the hidden address itself is returned, always without its device part.
Jid Bridge::Canonical(const Jid& jid)
{
    const Jid plain = jid.WithoutDevice();
    if (plain.Server != Jid::HiddenServer)
        return plain;
    try {
        if (const auto phone = store_->PhoneForHidden(plain.User); phone && !phone->empty())
            if (const auto mapped = Jid::Parse(*phone))
                return mapped->WithoutDevice();
    } catch (const std::exception&) {
    }
    return plain;
}

// Stored names come before the one sent with the message, then the phone number, then the bare
// user. With a blank FullName and FirstName "Ana" the result is "Ana". The deadline goes unused
// because only the local store is read.
std::string Bridge::ContactName(Deadline, const std::string& pushName, const Jid& jid)
{
    try {
        if (const auto entry = store_->Contact(jid))
            for (const std::string* name :
                 {&entry->FullName, &entry->FirstName, &entry->BusinessName, &entry->PushName})
                if (!IsBlank(*name))
                    return *name;
    } catch (const std::exception&) {
    }
    if (!IsBlank(pushName))
        return pushName;
    if (jid.IsPhoneUser())
        return "+" + jid.User;
    return jid.User;
}

std::string Bridge::GroupName(Deadline deadline, const Jid& group)
{
    const std::string key = group.ToString();
    if (const std::optional<std::string> fresh = LookUp(groupNames_, key, std::chrono::hours(1)))
        return *fresh;
    std::string name;
    if (auto subject = client_->GroupSubject(group, deadline); auto* found = std::get_if<std::string>(&subject))
        name = *found;
    // A failed request and an empty subject are treated alike: neither reaches Remember, so an
    // empty name never replaces a known one there.
    if (name.empty())
        return RememberAgain(groupNames_, key);
    Remember(groupNames_, key, name);
    return name;
}

} // namespace VorleQuib::ChatBridge
