#pragma once

#include "VorleQuib.Core/Json/Json.h"
#include "chat-bridge/Jid.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace VorleQuib::ChatBridge {

using Clock = std::chrono::steady_clock;
/// When a call gives up; nothing for no limit.
using Deadline = std::optional<Clock::time_point>;

/// A failed call, in the library's words. `Offline` when the client is not connected or not logged in.
struct ChatFailure {
    std::string Text;
    bool Offline = false;
};

template <class T>
using ChatOutcome = std::variant<T, ChatFailure>;

/// No result but success or failure.
using ChatDone = std::optional<ChatFailure>;

/// One item of the linking channel: "code" with a code and its life, "success", "timeout" and others.
struct QrItem {
    std::string Event;
    std::string Code;
    double TimeoutSeconds = 0;
    std::string Error;
};

/// A received message as the service describes it. `Body` is the service's message object, null when absent.
struct ChatMessage {
    std::string Id;
    std::string Chat;
    std::string Sender;
    bool FromMe = false;
    bool IsGroup = false;
    bool IsEdit = false;
    std::string PushName;
    std::int64_t Timestamp = 0;
    Json Body;
};

namespace ChatEvents {
struct Connected {};
struct ConnectFailure {
    std::string Reason;
};
struct Disconnected {};
struct KeepAliveTimeout {};
struct ClientOutdated {};
struct LoggedOut {};
struct StreamReplaced {};
struct TemporaryBan {
    std::string Description;
};
struct Receipt {
    std::string Chat;
    bool FromOwnUser = false;
    std::string Type;
    std::vector<std::string> Ids;
};
/// A chat marked read or unread, on the phone or another device.
struct ChatMarked {
    std::string Chat;
    bool Read = false;
    bool FromFullSync = false;
};
struct Message {
    ChatMessage Received;
};
} // namespace ChatEvents

using ChatEvent = std::variant<ChatEvents::Connected, ChatEvents::ConnectFailure, ChatEvents::Disconnected,
                               ChatEvents::KeepAliveTimeout, ChatEvents::ClientOutdated, ChatEvents::LoggedOut,
                               ChatEvents::StreamReplaced, ChatEvents::TemporaryBan, ChatEvents::Receipt,
                               ChatEvents::ChatMarked, ChatEvents::Message>;

enum class MediaKind { Image, Document, Audio };

/// Where an uploaded file lies on the service and how it is encrypted, as a message needs it.
struct UploadedMedia {
    std::string Url;
    std::string DirectPath;
    std::string MediaKey;
    std::string FileEncSha256;
    std::string FileSha256;
    std::int64_t FileLength = 0;
};

/// A profile picture at preview size.
struct ProfilePicture {
    std::string Url;
    std::string Id;
};

/// The chat service's client library as the bridge uses it. Calls block their task until they are done or
/// their deadline passes; events arrive on the client's own threads, possibly several at once. The linked
/// device, its keys and what the service tells of contacts and chats live in the session store.
class ChatClient {
public:
    virtual ~ChatClient() = default;

    /// Set before connecting; called for every event.
    virtual void SetEventHandler(std::function<void(const ChatEvent&)> handler) = 0;

    virtual ChatDone Connect() = 0;
    virtual void Disconnect() = 0;
    /// Unlinks the device on the service.
    virtual ChatDone Logout(Deadline deadline) = 0;

    /// Opens the linking channel; `NextQrItem` then gives its items, nothing once it has closed.
    virtual ChatDone OpenQrChannel() = 0;
    virtual std::optional<QrItem> NextQrItem() = 0;

    virtual ChatOutcome<UploadedMedia> Upload(const QByteArray& bytes, MediaKind kind, Deadline deadline) = 0;
    /// `message` is the service's message object.
    virtual ChatDone Send(const Jid& chat, const Json& message, Deadline deadline) = 0;
    virtual ChatDone MarkRead(const Jid& chat, const std::vector<std::string>& ids,
                              const std::optional<Jid>& sender, std::int64_t atSeconds, Deadline deadline) = 0;

    /// The decrypted bytes of a media part of a received message ("image", "audio"). A download that grows past
    /// `maxBytes` is abandoned and fails.
    virtual ChatOutcome<QByteArray> Download(const Json& part, std::string_view kind, qint64 maxBytes,
                                             Deadline deadline) = 0;
    /// Nothing when the user or group shows no picture.
    virtual ChatOutcome<std::optional<ProfilePicture>> Picture(const Jid& jid, Deadline deadline) = 0;
    virtual ChatOutcome<std::string> GroupSubject(const Jid& group, Deadline deadline) = 0;
};

} // namespace VorleQuib::ChatBridge
