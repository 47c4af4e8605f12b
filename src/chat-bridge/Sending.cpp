/*
 * Carries out the commands that send text, files and voice messages, and reports each outcome as a
 * "result" line. RunSend wraps Send, which holds one lock from the spacing wait to the end, so
 * sends go out one after another. For media, FileMessage or VoiceMessage checks the size, reads
 * the file, uploads it and builds the message body from the upload's keys and hashes. A failure at
 * one of these steps returns early and becomes the error text of the result.
 */
#include "chat-bridge/Bridge.h"
#include "chat-bridge/VoiceContainers.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>
#include <thread>

namespace VorleQuib::ChatBridge {

namespace {

// The gap runs from the end of one attempt to the start of the next.
constexpr auto SendSpacing = std::chrono::milliseconds(1500);
// 104857600 bytes; a file of exactly this size is still accepted.
constexpr qint64 MaxSendBytes = 100 * 1024 * 1024;

std::string Trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

/// The part after the last "/" or "\".
QString BaseName(const QString& path)
{
    const auto slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(slash + 1);
}

// The extension decides first and the content only when the name gives no type. Just the last
// extension counts: "a.tar.gz" is looked up as "file.gz".
QString MimeType(const QString& path, const QByteArray& bytes)
{
    const QString base = BaseName(path);
    const auto dot = base.lastIndexOf('.');
    QString type;
    if (dot >= 0) {
        const QString extension = base.mid(dot).toLower();
        const auto byName = QMimeDatabase().mimeTypesForFileName("file" + extension);
        if (!byName.isEmpty())
            type = byName.front().name();
    }
    if (type.isEmpty())
        type = QMimeDatabase().mimeTypeForData(bytes).name();
    // Parameters after ";" are cut off, as FileMessage compares the bare type.
    return type.section(';', 0, 0).trimmed();
}

/// A file's size, or why it cannot be sent.
ChatOutcome<qint64> SendableSize(const QString& path, const char* tooLarge)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ChatFailure{"stat " + path.toStdString() + ": no such file or directory"};
    if (info.isDir())
        return ChatFailure{"folders can't be sent"};
    if (info.size() > MaxSendBytes)
        return ChatFailure{tooLarge};
    return info.size();
}

ChatOutcome<QByteArray> ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ChatFailure{"open " + path.toStdString() + ": " + file.errorString().toStdString()};
    // A file that grew since its size was read is still bounded.
    QByteArray bytes = file.read(MaxSendBytes + 1);
    // The one byte read beyond the limit tells a file that is too large from one that just fits.
    if (bytes.size() > MaxSendBytes)
        return ChatFailure{"file too large"};
    return bytes;
}

// The part shared by image, document and audio messages; callers add their own fields to it.
Json MediaFields(const std::string& mimeType, const UploadedMedia& media)
{
    Json fields{Json::Object{}};
    fields.Set("mimetype", mimeType);
    fields.Set("url", media.Url);
    fields.Set("directPath", media.DirectPath);
    fields.Set("mediaKey", media.MediaKey);
    fields.Set("fileEncSha256", media.FileEncSha256);
    fields.Set("fileSha256", media.FileSha256);
    fields.Set("fileLength", media.FileLength);
    return fields;
}

} // namespace

// Shrinks or stretches the levels to 64 buckets, each holding its loudest level. 128 levels put
// two in each bucket; 32 levels use each one twice, as buckets 0 and 1 both read level 0. No
// levels give 64 zeros.
std::vector<std::uint8_t> VoiceWaveform(const std::vector<std::int64_t>& levels)
{
    std::vector<std::uint8_t> buckets;
    const auto n = levels.size();
    for (std::size_t i = 0; i < 64; ++i) {
        const std::size_t start = n * i / 64;
        std::size_t end = n * (i + 1) / 64;
        // With fewer than 64 levels a range can be empty; it is widened to one level, then held
        // within the list.
        if (end <= start)
            end = start + 1;
        end = std::min(end, n);
        std::int64_t loudest = 0;
        for (std::size_t at = start; at < end; ++at)
            loudest = std::max(loudest, levels[at]);
        // Levels outside 0 to 100 are pulled in: 150 becomes 100, and negative ones lose to the
        // starting 0.
        buckets.push_back(std::uint8_t(std::clamp<std::int64_t>(loudest, 0, 100)));
    }
    return buckets;
}

void Bridge::RunSend(const Command& command)
{
    const ChatDone failure = Send(command);
    // ChatDone holds a failure or nothing, so an empty one means success.
    EventFields line{{"type", "result"}, {"id", command.ID}, {"ok", !failure}};
    if (failure) {
        line["error"] = failure->Text;
        if (failure->Offline)
            line["reason"] = "offline";
    }
    out_->Emit(line);
}

ChatDone Bridge::Send(const Command& command)
{
    const auto chat = Jid::Parse(command.Chat);
    if (!chat)
        return ChatFailure{"chat: invalid JID: " + command.Chat};

    // Held during the wait and the upload too; a second send queues here until the first has
    // finished.
    std::unique_lock guard(sendMu_);
    // If the last attempt ended 400 ms ago, this waits the remaining 1100 ms.
    if (lastSend_) {
        const auto since = Clock::now() - *lastSend_;
        if (since < SendSpacing)
            WaitFor(SendSpacing - since);
    }
    // Every return below goes through here, so failed attempts also push the next send back. The
    // lock is still held when lastSend_ is written.
    const auto finish = [&](ChatDone result) {
        lastSend_ = Clock::now();
        return result;
    };

    // Set after the lock and the spacing wait, so that queueing does not use up the sending time.
    const Deadline limit = Within(std::chrono::seconds(60));
    Json message;
    if (command.Cmd == "sendFile" || command.Cmd == "sendVoice") {
        auto built = command.Cmd == "sendFile"
                         ? FileMessage(limit, command.Path)
                         : VoiceMessage(limit, command.Path, command.Levels, command.Seconds);
        if (auto* failure = std::get_if<ChatFailure>(&built))
            return finish(*failure);
        message = std::get<Json>(std::move(built));
    } else {
        // Trimming serves only this test; the text goes out with its spaces.
        if (Trimmed(command.Text).empty())
            return finish(ChatFailure{"empty message"});
        message = Json::Object{{"conversation", command.Text}};
    }
    if (auto failure = client_->Send(*chat, message, limit))
        return finish(failure);
    // Messages are marked as read only once the reply has gone out, and the outcome of the marking
    // does not alter the result.
    if (!command.IDs.empty())
        MarkRead(command);
    return finish(std::nullopt);
}

ChatOutcome<Json> Bridge::FileMessage(Deadline deadline, const std::string& textPath)
{
    const QString path = QString::fromStdString(textPath);
    const auto size = SendableSize(path, "file too large");
    if (auto* failure = std::get_if<ChatFailure>(&size))
        return *failure;
    auto read = ReadWhole(path);
    if (auto* failure = std::get_if<ChatFailure>(&read))
        return *failure;
    const QByteArray& bytes = std::get<QByteArray>(read);

    const std::string type = MimeType(path, bytes).toStdString();
    // Only JPEG and PNG are sent as pictures; other images go as documents and keep their file
    // name.
    const bool isImage = type == "image/jpeg" || type == "image/png";
    auto uploaded = client_->Upload(bytes, isImage ? MediaKind::Image : MediaKind::Document, deadline);
    if (auto* failure = std::get_if<ChatFailure>(&uploaded))
        return *failure;
    Json fields = MediaFields(type, std::get<UploadedMedia>(uploaded));
    if (isImage)
        return Json(Json::Object{{"imageMessage", fields}});
    const std::string name = BaseName(path).toStdString();
    fields.Set("title", name);
    fields.Set("fileName", name);
    return Json(Json::Object{{"documentMessage", fields}});
}

ChatOutcome<Json> Bridge::VoiceMessage(Deadline deadline, const std::string& textPath,
                                       const std::vector<std::int64_t>& levels, std::int64_t seconds)
{
    const QString path = QString::fromStdString(textPath);
    // The size comes first, so that a huge file is never read.
    const auto size = SendableSize(path, "recording too large");
    if (auto* failure = std::get_if<ChatFailure>(&size))
        return *failure;
    auto read = ReadWhole(path);
    // Matches the wording of ReadWhole to speak of a recording, so the two texts must stay the
    // same.
    if (auto* failure = std::get_if<ChatFailure>(&read))
        return ChatFailure{std::get<ChatFailure>(read).Text == "file too large" ? "recording too large"
                                                                                : failure->Text};
    QByteArray bytes = std::get<QByteArray>(std::move(read));

    std::string type = "audio/mp4";
    std::int64_t length = seconds;
    // "ftyp" at bytes 4 to 7 marks an MP4 file, which is sent unchanged with the length the
    // command gave. Anything else is read as Ogg or CAF and rewritten as Ogg Opus, and its own
    // length replaces the given one.
    if (!(bytes.size() > 8 && bytes.mid(4, 4) == "ftyp")) {
        auto stream = bytes.startsWith("OggS") ? ReadOggOpus(bytes) : ReadCafOpus(bytes);
        if (auto* failure = std::get_if<ContainerError>(&stream))
            return ChatFailure{failure->Text.toStdString()};
        const OpusStream& opus = std::get<OpusStream>(stream);
        length = opus.Seconds();
        bytes = WriteOggOpus(opus);
        type = "audio/ogg; codecs=opus";
    }
    // Checked before the upload, so a recording without length costs no transfer.
    if (length <= 0)
        return ChatFailure{"recording too short"};

    auto uploaded = client_->Upload(bytes, MediaKind::Audio, deadline);
    if (auto* failure = std::get_if<ChatFailure>(&uploaded))
        return *failure;
    Json fields = MediaFields(type, std::get<UploadedMedia>(uploaded));
    fields.Set("seconds", length);
    fields.Set("ptt", true);
    // Without levels the field is left out, since VoiceWaveform would otherwise supply a flat line
    // of zeros.
    if (!levels.empty()) {
        const auto buckets = VoiceWaveform(levels);
        fields.Set("waveform",
                   QByteArray(reinterpret_cast<const char*>(buckets.data()), qsizetype(buckets.size()))
                       .toBase64()
                       .toStdString());
    }
    return Json(Json::Object{{"audioMessage", fields}});
}

// Takes no lock, because Send calls it while holding sendMu_. A chat that does not parse ends it
// quietly, and it has ten seconds of its own apart from the send's sixty.
void Bridge::MarkRead(const Command& command)
{
    const auto chat = Jid::Parse(command.Chat);
    if (!chat || command.IDs.empty())
        return;
    std::optional<Jid> sender;
    if (!command.Sender.empty())
        sender = Jid::Parse(command.Sender);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    client_->MarkRead(*chat, command.IDs, sender, now, Within(std::chrono::seconds(10)));
}

} // namespace VorleQuib::ChatBridge
