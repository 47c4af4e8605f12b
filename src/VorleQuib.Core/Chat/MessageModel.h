#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Chat/WhatsAppLines.h"

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace VorleQuib {

/// Where a card message came from on the chat service.
struct WhatsAppMessageReference {
    QString Chat;
    /// The chat's JID when the line named no sender.
    QString Sender;
    QString MessageId;

    bool operator==(const WhatsAppMessageReference&) const = default;
};

/// A received voice note or audio message, cached by the bridge.
struct MessageAudio {
    QString Path;
    Seconds Duration{};
    /// One value a bar, normally 0 to 100; may be empty.
    std::vector<int> Levels;

    bool operator==(const MessageAudio&) const = default;
};

struct IncomingMessage {
    /// The card id; negative for the sample card's messages.
    std::int64_t Id = 0;
    QString Text;
    /// Never later than the arrival.
    Instant Date{};
    /// "+" and digits, or empty.
    QString Handle;
    /// The group's subject (possibly empty) for a group message.
    std::optional<QString> GroupName;
    bool IsGroup = false;
    std::optional<QString> ImagePath;
    WhatsAppMessageReference WhatsApp;
    std::optional<MessageAudio> Audio;

    QString ConversationKey() const { return "wa:" + WhatsApp.Chat; }
    bool IsSample() const { return Id < 0; }

    bool operator==(const IncomingMessage&) const = default;
};

struct MessageSender {
    QString Name;
    std::optional<QString> PhotoPath;

    /// The first letters of the first two words that begin with a letter: "ana maria lopez" gives "AM".
    QString Initials() const;

    bool operator==(const MessageSender&) const = default;
};

struct MessageArrival {
    IncomingMessage Message;
    MessageSender Sender;
    /// Messages announced for the chat since it was last read or answered, this one included.
    int UnreadCount = 0;

    bool operator==(const MessageArrival&) const = default;
};

/// One conversation on the card.
struct MessageEntry {
    /// The conversation key of its messages.
    QString Id;
    IncomingMessage Message;
    MessageSender Sender;
    int UnreadCount = 0;
    /// The reply sent from this entry, shown until the next message arrives.
    std::optional<QString> SentReply;
    /// Up to two earlier messages above the newest, oldest first.
    std::vector<IncomingMessage> Earlier;

    bool HasPhoto() const { return Message.ImagePath.has_value(); }
    QString Title() const;

    bool operator==(const MessageEntry&) const = default;
};

/// The conversations of the card, oldest first.
class MessageStack {
public:
    static constexpr std::size_t MaxEntries = 3;
    static constexpr std::size_t MaxEarlier = 2;
    /// A message this long after the one before it starts the conversation's rows afresh.
    static constexpr Ticks EarlierGap = 30s;

    const std::vector<MessageEntry>& Entries() const { return entries_; }
    const std::optional<QString>& LockedId() const { return lockedId_; }
    const std::optional<QString>& HoveredId() const { return hoveredId_; }
    void SetLockedId(std::optional<QString> id) { lockedId_ = std::move(id); }
    void SetHoveredId(std::optional<QString> id) { hoveredId_ = std::move(id); }

    /// The locked entry, else the hovered one, else the newest.
    const MessageEntry* ReplyTarget() const;
    const MessageEntry* Find(const QString& id) const;
    const MessageEntry* EntryWithNewest(std::int64_t cardId) const;

    /// Whether the stack changed.
    bool Insert(const MessageArrival& arrival);
    void Update(const QString& id, const std::function<MessageEntry(const MessageEntry&)>& change);
    bool Remove(const QString& id);
    void Clear();

    bool operator==(const MessageStack&) const = default;

private:
    std::vector<MessageEntry> entries_;
    std::optional<QString> lockedId_;
    std::optional<QString> hoveredId_;
};

/// Turns the bridge's message ids into the card's numeric ids, remembering the newest 200.
class WhatsAppCardIds {
public:
    static constexpr std::int64_t FirstAfter = std::int64_t(1) << 50;
    static constexpr std::size_t Remembered = 200;

    std::int64_t For(const QString& bridgeId);
    /// The card ids of the mapped ones among `bridgeIds`, in their order; they are remembered as read.
    std::vector<std::int64_t> MarkRead(const QStringList& bridgeIds);
    /// Whether the bridge reported the message of this card id read, while its id is remembered.
    bool WasRead(std::int64_t cardId) const { return read_.contains(cardId); }

private:
    std::map<QString, std::int64_t> ids_;
    std::set<std::int64_t> read_;
    std::deque<QString> order_;
    std::int64_t counter_ = FirstAfter;
};

namespace WhatsAppText {

enum class Placeholder { Photo, Video, VoiceMessage, Audio, Sticker, Document, Contact, Location, Poll };

/// The preview text of a message line by its kind.
QString Of(const WhatsAppBridgeLine& line, bool hasImage,
           const std::function<QString(Placeholder)>& placeholder);

/// Only the digits of `text`.
QString Digits(QStringView text);

} // namespace WhatsAppText

enum class MessagePresentation { Card, Compact };

/// The message card's choices, stored under "messagesSettings".
struct MessagesSettings {
    static constexpr const char* Key = "messagesSettings";
    static constexpr std::array<int, 3> DisplayDurations{5, 10, 15};

    MessagePresentation Presentation = MessagePresentation::Card;
    int DisplayDuration = 10;
    bool ShowsPreview = true;
    /// The chosen microphone's identifier; empty when none was chosen.
    QString Microphone;

    Seconds CardDuration() const;

    static constexpr auto Fields = std::tuple{
        Field{"presentation", &MessagesSettings::Presentation},
        Field{"displayDuration", &MessagesSettings::DisplayDuration},
        Field{"showsPreview", &MessagesSettings::ShowsPreview},
        Field{"microphone", &MessagesSettings::Microphone},
    };

    bool operator==(const MessagesSettings&) const = default;
};

/// The chat account's choices, stored under "whatsAppSettings".
struct WhatsAppSettings {
    static constexpr const char* Key = "whatsAppSettings";

    bool Enabled = false;
    bool RiskAccepted = false;
    /// "+" and the linked account's number.
    std::optional<QString> LinkedPhone;
    bool ShowsGroups = true;
    bool ShowsMutedChats = false;
    bool QuietWhileWhatsAppActive = true;

    /// Enabled, accepted and linked: the bridge may run.
    bool IsComplete() const { return Enabled && RiskAccepted && LinkedPhone; }

    static constexpr auto Fields = std::tuple{
        Field{"enabled", &WhatsAppSettings::Enabled},
        Field{"riskAccepted", &WhatsAppSettings::RiskAccepted},
        Field{"linkedPhone", &WhatsAppSettings::LinkedPhone},
        Field{"showsGroups", &WhatsAppSettings::ShowsGroups},
        Field{"showsMutedChats", &WhatsAppSettings::ShowsMutedChats},
        Field{"quietWhileWhatsAppActive", &WhatsAppSettings::QuietWhileWhatsAppActive},
    };

    bool operator==(const WhatsAppSettings&) const = default;
};

/// The message live activity's fixed geometry, in device-independent pixels.
namespace MessageActivityLayout {

inline const std::array<QString, 6> Reactions{
    QStringLiteral("😂"), QStringLiteral("❤️"), QStringLiteral("🥹"),
    QStringLiteral("🙏"), QStringLiteral("😮"),      QStringLiteral("👍"),
};

double ExpandedWingWidth(double pillWidth, double wingWidth);
double ContentHeight(int lines);
double PhotoRowHeight(int lines);
double AudioRowHeight(int lines);
double ExtraHeight(const std::vector<double>& rowHeights, bool showsReplyField);
/// "0:05", "1:15", "60:00".
QString Clock(Seconds duration);

} // namespace MessageActivityLayout

} // namespace VorleQuib
