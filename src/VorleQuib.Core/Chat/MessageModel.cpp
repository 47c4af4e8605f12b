/*
 * Holds the data behind the message card: a short stack of conversations, numeric ids for the
 * bridge's messages, preview texts and row sizes. MessageStack::Insert files an arrival under its
 * conversation key, either as a new entry or over the existing one. The lock and hover ids are
 * kept apart from the entries and resolved on each call, so they may name an entry that is gone.
 * Pointers returned by the lookups point into the stack's vector and must not be kept across a
 * change to it.
 */
#include "VorleQuib.Core/Chat/MessageModel.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace VorleQuib {

QString MessageSender::Initials() const
{
    QString initials;
    int taken = 0;
    // Skipping empty parts guarantees that front() below has a character to read, even with
    // doubled spaces. Words that do not begin with a letter are not counted: "ana (work) lopez"
    // gives "AL".
    for (const QString& word : Name.split(' ', Qt::SkipEmptyParts)) {
        // A letter outside the basic plane is a surrogate pair, taken whole.
        const qsizetype length = word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1;
        const QString first = word.left(length);
        if (!(length == 2 ? QChar::isLetter(first.toUcs4().front()) : first.front().isLetter()))
            continue;
        initials += first.toUpper();
        if (++taken == 2)
            break;
    }
    return initials;
}

QString MessageEntry::Title() const
{
    if (Message.GroupName && !Message.GroupName->isEmpty())
        return *Message.GroupName;
    return Sender.Name;
}

// A lock or hover id without an entry falls through to the next choice. Null only when the stack
// is empty.
const MessageEntry* MessageStack::ReplyTarget() const
{
    if (lockedId_)
        if (const MessageEntry* locked = Find(*lockedId_))
            return locked;
    if (hoveredId_)
        if (const MessageEntry* hovered = Find(*hoveredId_))
            return hovered;
    return entries_.empty() ? nullptr : &entries_.back();
}

const MessageEntry* MessageStack::Find(const QString& id) const
{
    const auto found = std::ranges::find(entries_, id, &MessageEntry::Id);
    return found == entries_.end() ? nullptr : &*found;
}

// Looks at the newest message of each entry only; a card id that has moved into Earlier is not
// found.
const MessageEntry* MessageStack::EntryWithNewest(std::int64_t cardId) const
{
    const auto found =
        std::ranges::find_if(entries_, [&](const MessageEntry& e) { return e.Message.Id == cardId; });
    return found == entries_.end() ? nullptr : &*found;
}

bool MessageStack::Insert(const MessageArrival& arrival)
{
    const IncomingMessage& message = arrival.Message;
    const QString key = message.ConversationKey();
    const auto found = std::ranges::find(entries_, key, &MessageEntry::Id);
    if (found == entries_.end()) {
        entries_.push_back({key, message, arrival.Sender, arrival.UnreadCount, std::nullopt, {}});
        // The new entry is already at the end, so the oldest one that is not locked goes: with A
        // locked, adding D to A, B, C removes B.
        while (entries_.size() > MaxEntries) {
            const auto oldest =
                std::ranges::find_if(entries_, [&](const MessageEntry& e) { return e.Id != lockedId_; });
            if (oldest == entries_.end())
                break;
            entries_.erase(oldest);
        }
        return true;
    }
    MessageEntry& entry = *found;
    // A repeat of the newest message changes nothing, not even the sender or the unread count.
    if (entry.Message.Id == message.Id)
        return false;
    // A sent reply always starts the rows afresh, even on a locked entry. The time gap does so
    // only on an unlocked one: 29 s still adds a row, 30 s does not.
    const bool afresh = entry.SentReply.has_value() ||
                        (message.Date - entry.Message.Date >= EarlierGap && entry.Id != lockedId_);
    std::vector<IncomingMessage> earlier;
    if (!afresh) {
        // Collected before the entry is overwritten below. With 1 and 2 in Earlier and 3 as the
        // newest, the arrival of 4 gives 1, 2, 3, trimmed to 2, 3.
        earlier = entry.Earlier;
        earlier.push_back(entry.Message);
        if (earlier.size() > MaxEarlier)
            earlier.erase(earlier.begin(), earlier.end() - MaxEarlier);
    }
    entry = {key, message, arrival.Sender, arrival.UnreadCount, std::nullopt, std::move(earlier)};
    return true;
}

// `change` receives the current entry and returns its replacement, which should keep the Id since
// lookups go by it. It is not called for an unknown id.
void MessageStack::Update(const QString& id, const std::function<MessageEntry(const MessageEntry&)>& change)
{
    const auto found = std::ranges::find(entries_, id, &MessageEntry::Id);
    if (found != entries_.end())
        *found = change(*found);
}

bool MessageStack::Remove(const QString& id)
{
    const auto removed = std::erase_if(entries_, [&](const MessageEntry& e) { return e.Id == id; });
    if (lockedId_ == id)
        lockedId_.reset();
    if (hoveredId_ == id)
        hoveredId_.reset();
    return removed > 0;
}

void MessageStack::Clear()
{
    entries_.clear();
    lockedId_.reset();
    hoveredId_.reset();
}

// A bridge id keeps its number while remembered; the first number given is FirstAfter + 1. Age
// counts from the first request, and asking again does not renew it.
std::int64_t WhatsAppCardIds::For(const QString& bridgeId)
{
    if (const auto found = ids_.find(bridgeId); found != ids_.end())
        return found->second;
    const std::int64_t id = ++counter_;
    ids_.emplace(bridgeId, id);
    order_.push_back(bridgeId);
    if (order_.size() > Remembered) {
        // The read mark is stored under the card id, which only ids_ can supply, so it must go
        // before the mapping does.
        if (const auto forgotten = ids_.find(order_.front()); forgotten != ids_.end())
            read_.erase(forgotten->second);
        ids_.erase(order_.front());
        order_.pop_front();
    }
    return id;
}

// Unknown bridge ids are skipped, so read_ holds only numbers that are still mapped.
std::vector<std::int64_t> WhatsAppCardIds::MarkRead(const QStringList& bridgeIds)
{
    std::vector<std::int64_t> cardIds;
    for (const QString& bridgeId : bridgeIds)
        if (const auto found = ids_.find(bridgeId); found != ids_.end()) {
            cardIds.push_back(found->second);
            read_.insert(found->second);
        }
    return cardIds;
}

namespace WhatsAppText {

// A missing kind counts as "text", and an unrecognized one also yields the trimmed text.
QString Of(const WhatsAppBridgeLine& line, bool hasImage,
           const std::function<QString(Placeholder)>& placeholder)
{
    const QString text = line.Text.value_or(QString()).trimmed();
    const QString file = line.FileName.value_or(QString());
    const QString kind = line.Kind.value_or(QStringLiteral("text"));
    const auto prefixed = [&](const QString& emoji, const QString& value, Placeholder fallback) {
        return value.isEmpty() ? placeholder(fallback) : emoji + ' ' + value;
    };
    if (kind == "gif")
        return QStringLiteral("GIF");
    if (kind == "poll")
        return prefixed(QStringLiteral("📊"), text, Placeholder::Poll);
    if (kind == "video")
        return prefixed(QStringLiteral("🎥"), text, Placeholder::Video);
    // An image without a caption gives an empty text when the picture is available; the
    // placeholder is used only when both are missing.
    if (kind == "image")
        return hasImage || !text.isEmpty() ? text : placeholder(Placeholder::Photo);
    if (kind == "voice")
        return placeholder(Placeholder::VoiceMessage);
    if (kind == "audio")
        return placeholder(Placeholder::Audio);
    if (kind == "contact")
        return prefixed(QStringLiteral("👤"), file, Placeholder::Contact);
    if (kind == "sticker")
        return placeholder(Placeholder::Sticker);
    if (kind == "document")
        return !text.isEmpty() ? text : prefixed(QStringLiteral("📄"), file, Placeholder::Document);
    if (kind == "location")
        return prefixed(QStringLiteral("📍"), text, Placeholder::Location);
    return text;
}

// Keeps ASCII digits only; digits of other scripts are dropped.
QString Digits(QStringView text)
{
    QString digits;
    for (QChar c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

} // namespace WhatsAppText

Seconds MessagesSettings::CardDuration() const
{
    // A stored duration that is not among the offered ones counts as 10 seconds.
    const bool offered = std::ranges::find(DisplayDurations, DisplayDuration) != DisplayDurations.end();
    return Seconds(offered ? DisplayDuration : 10);
}

namespace MessageActivityLayout {

// Widens both wings until they and the pill span 440: a pill of 200 with wings of 80 gives 120
// each. Wings already wider stay as they are.
double ExpandedWingWidth(double pillWidth, double wingWidth)
{
    return std::max(wingWidth, RoundEven((440 - pillWidth) * 0.5));
}

// One line would give 40 and is raised to 42; two give 58. Zero lines count as one.
double ContentHeight(int lines)
{
    return std::max(42.0, std::max(lines, 1) * 18.0 + 22);
}

double PhotoRowHeight(int lines)
{
    return lines <= 0 ? 144 : lines * 18.0 + 146;
}

double AudioRowHeight(int lines)
{
    return std::max(42.0, lines * 18.0 + 52);
}

double ExtraHeight(const std::vector<double>& rowHeights, bool showsReplyField)
{
    // Besides giving no height, this keeps size() - 1 below from wrapping around, as it is
    // unsigned.
    if (rowHeights.empty())
        return 0;
    const double rows = std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0);
    // Rows of 42 and 58 give 100 + 10 + 21 + 16 = 147, or 195 with the reply field.
    return rows + 10 + double(rowHeights.size() - 1) * 21 + 16 + (showsReplyField ? 48 : 0);
}

QString Clock(Seconds duration)
{
    // Fractions are cut and negative durations become 0, so 75.9 s reads "1:15". Minutes do not
    // roll over into hours.
    const auto seconds = std::max<std::int64_t>(0, std::int64_t(std::floor(duration.count())));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

} // namespace MessageActivityLayout

} // namespace VorleQuib
