/*
 * Tests the chat model: the stack of conversations on screen, the numbers given to WhatsApp
 * messages, preview texts, layout sizes and settings. The stack tests build arrivals with a helper
 * from a chat name, a message id and a delay, then read the entries back as lists of ids. Lock,
 * hover and time all affect what the stack keeps, so each step depends on the state left by the
 * one before.
 */
#include "VorleQuib.Core/Chat/MessageModel.h"

#include "VorleQuib.Core/Settings/SettingsStore.h"

#include "support/Support.h"

namespace VorleQuib {

namespace {

const Instant Start = Instant(Ticks(638'000'000'000'000'000));

// The chat name decides the conversation: chat "c1" becomes the entry "wa:c1". The delay counts
// from the fixed start, so gaps between messages are exact and independent of the real time.
MessageArrival Arrival(const QString& chat, std::int64_t id, Seconds after = 0s)
{
    IncomingMessage message;
    message.Id = id;
    message.Text = "m" + QString::number(id);
    message.Date = Start + ToTicks(after);
    message.WhatsApp = {chat, chat, "b" + QString::number(id)};
    return {message, {"Ana", std::nullopt}, 1};
}

// Entries run from oldest to newest, so the order of this list is part of what the tests check.
QStringList Ids(const MessageStack& stack)
{
    QStringList ids;
    for (const MessageEntry& entry : stack.Entries())
        ids.append(entry.Id);
    return ids;
}

std::vector<std::int64_t> EarlierIds(const MessageEntry& entry)
{
    std::vector<std::int64_t> ids;
    for (const IncomingMessage& message : entry.Earlier)
        ids.push_back(message.Id);
    return ids;
}

} // namespace

TEST(MessageStack, AFourthConversationPushesOutTheOldestThatIsNotLocked)
{
    MessageStack stack;
    // An empty stack has no reply target; the pointer has to be checked before use.
    EXPECT_EQ(stack.ReplyTarget(), nullptr);
    for (int chat = 1; chat <= 3; ++chat)
        EXPECT_TRUE(stack.Insert(Arrival("c" + QString::number(chat), chat)));
    // Message 3 is already in the stack, so delivering it again changes nothing and returns false.
    EXPECT_FALSE(stack.Insert(Arrival("c3", 3)));

    stack.SetLockedId("wa:c1");
    // c1 is the oldest but locked, so c2 makes room for c4.
    EXPECT_TRUE(stack.Insert(Arrival("c4", 4)));
    EXPECT_EQ(Ids(stack), (QStringList{"wa:c1", "wa:c3", "wa:c4"}));
    // The locked entry is the reply target even though c4 is newer.
    EXPECT_EQ(stack.ReplyTarget()->Id, "wa:c1");

    // A locked id that names no entry gives way to the hovered entry, then to the newest.
    stack.SetLockedId("wa:gone");
    stack.SetHoveredId("wa:c3");
    EXPECT_EQ(stack.ReplyTarget()->Id, "wa:c3");
    // Removing the hovered entry clears the hover as well. The lock still names no entry, so the
    // target falls to the newest.
    EXPECT_TRUE(stack.Remove("wa:c3"));
    EXPECT_FALSE(stack.HoveredId());
    EXPECT_EQ(stack.ReplyTarget()->Id, "wa:c4");
    // Looks an entry up by the id of its newest message and not by its chat.
    EXPECT_EQ(stack.EntryWithNewest(4)->Id, "wa:c4");
}

TEST(MessageStack, KeepsTwoEarlierMessagesUntilAPauseOrASentReply)
{
    MessageStack stack;
    // Messages 1 to 4 arrive ten seconds apart. The fourth is the current one, 2 and 3 stay as
    // earlier rows, and 1 is dropped.
    for (int n = 0; n < 4; ++n)
        stack.Insert(Arrival("c", n + 1, Seconds(10 * n)));
    const MessageEntry& entry = stack.Entries().front();
    EXPECT_EQ(entry.Message.Id, 4);
    EXPECT_EQ(EarlierIds(entry), (std::vector<std::int64_t>{2, 3}));

    // Message 4 came at 30 s, so this gap is 40 seconds; that counts as a pause and starts the
    // card afresh.
    stack.Insert(Arrival("c", 5, 70s));
    EXPECT_TRUE(stack.Entries().front().Earlier.empty());

    // Locked while the user composes, a pause keeps the rows.
    stack.SetLockedId("wa:c");
    // The gap is now 130 seconds, yet the lock keeps message 5 as an earlier row.
    stack.Insert(Arrival("c", 6, 200s));
    EXPECT_EQ(EarlierIds(stack.Entries().front()), (std::vector<std::int64_t>{5}));

    stack.Update("wa:c", [](MessageEntry entry) {
        entry.SentReply = "ok";
        return entry;
    });
    // Just one second later and still locked, but the reply sent above closes the exchange: the
    // earlier rows go, and so does the reply.
    stack.Insert(Arrival("c", 7, 201s));
    EXPECT_TRUE(stack.Entries().front().Earlier.empty());
    EXPECT_FALSE(stack.Entries().front().SentReply);
}

TEST(WhatsAppCardIds, RemembersTheNewestTwoHundred)
{
    WhatsAppCardIds ids;
    // Numbers start just above 2^50 and rise by one for each new text id; asking again for a known
    // one returns the same number.
    const std::int64_t first = ids.For("id0");
    EXPECT_EQ(first, (std::int64_t(1) << 50) + 1);
    EXPECT_EQ(ids.For("id0"), first);
    // With id0 that makes 201 ids, one more than are remembered, so id0 is forgotten.
    for (int n = 1; n <= 200; ++n)
        ids.For("id" + QString::number(n));
    // The result follows the order of the request and leaves out what is not known: id0 has been
    // dropped, id200 is first + 200 and id1 is first + 1.
    EXPECT_EQ(ids.MarkRead({"id0", "id200", "unknown", "id1"}),
              (std::vector<std::int64_t>{first + 200, first + 1}));
    // A forgotten id is numbered anew, so its old number is never given to a second card.
    EXPECT_GT(ids.For("id0"), first + 200);
}

TEST(WhatsAppText, PreviewsEachKind)
{
    // Wraps the label's name in angle brackets, so the table shows whether a preview is a label or
    // the message's own text.
    const auto placeholder = [](WhatsAppText::Placeholder p) { return "<" + NameOf(p) + ">"; };
    // GIF, voice and audio ignore the text. A document prefers its text, then the file name, then
    // the label. An image without text gives an empty preview when the image is there and <Photo>
    // when it is not. An unknown kind shows its plain text.
    const struct {
        const char* kind;
        const char* text;
        const char* file;
        bool image;
        const char* preview;
    } cases[] = {
        {nullptr, "  hi  ", "", false, "hi"},
        {"gif", "x", "", false, "GIF"},
        {"poll", "", "", false, "<Poll>"},
        {"poll", "Lunch?", "", false, "📊 Lunch?"},
        {"video", "clip", "", false, "🎥 clip"},
        {"image", "", "", true, ""},
        {"image", "", "", false, "<Photo>"},
        {"image", "look", "", false, "look"},
        {"voice", "x", "", false, "<VoiceMessage>"},
        {"audio", "x", "", false, "<Audio>"},
        {"contact", "", "Bo", false, "👤 Bo"},
        {"contact", "", "", false, "<Contact>"},
        {"sticker", "", "", false, "<Sticker>"},
        {"document", "", "a.pdf", false, "📄 a.pdf"},
        {"document", "see", "a.pdf", false, "see"},
        {"document", "", "", false, "<Document>"},
        {"location", "", "", false, "<Location>"},
        {"location", "Park", "", false, "📍 Park"},
        {"newKind", "t", "", false, "t"},
    };
    for (const auto& c : cases) {
        WhatsAppBridgeLine line;
        // The first case leaves Kind unset, which is not the same as an empty kind.
        if (c.kind)
            line.Kind = QString(c.kind);
        line.Text = QString::fromUtf8(c.text);
        line.FileName = QString::fromUtf8(c.file);
        EXPECT_EQ(WhatsAppText::Of(line, c.image, placeholder), QString::fromUtf8(c.preview)) << c.kind;
    }
    EXPECT_EQ(WhatsAppText::Digits(u"+49 (151) 23-4"), "49151234");
}

TEST(MessageSender, InitialsOfTheFirstTwoWordsThatBeginWithALetter)
{
    // Words that begin with a digit or a sign are skipped and do not count towards the two: "7 bo
    // chen" gives BC, and a phone number gives nothing.
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"ana maria lopez", "AM"},
        {"\xc3\x89lise", "\xc3\x89"},
        {"+49 151 2345", ""},
        {"  7 bo  chen", "BC"},
        {"", ""},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ((MessageSender{QString::fromUtf8(name), {}}.Initials()), QString::fromUtf8(initials)) << name;
}

TEST(MessageActivityLayout, Geometry)
{
    // The numbers follow (440 - 200) / 2 = 120. The second argument is the least width, so 130
    // wins over 120 below.
    EXPECT_EQ(MessageActivityLayout::ExpandedWingWidth(200, 100), 120);
    EXPECT_EQ(MessageActivityLayout::ExpandedWingWidth(199, 100), 120); // 120.5 to even
    EXPECT_EQ(MessageActivityLayout::ExpandedWingWidth(200, 130), 130);
    EXPECT_EQ(MessageActivityLayout::ContentHeight(0), 42);
    EXPECT_EQ(MessageActivityLayout::ContentHeight(3), 76);
    EXPECT_EQ(MessageActivityLayout::PhotoRowHeight(0), 144);
    EXPECT_EQ(MessageActivityLayout::PhotoRowHeight(2), 182);
    EXPECT_EQ(MessageActivityLayout::AudioRowHeight(0), 52);
    // Without rows there is no extra height at all, even with the flag set.
    EXPECT_EQ(MessageActivityLayout::ExtraHeight({}, true), 0);
    EXPECT_EQ(MessageActivityLayout::ExtraHeight({42, 60}, true), 42 + 60 + 10 + 21 + 16 + 48);
    const struct {
        // Fractions of a second are cut, so 75.9 reads 1:15. Minutes run past 59 instead of
        // turning into hours, and a negative time shows as zero.
        double seconds;
        const char* clock;
    } clocks[] = {{5, "0:05"}, {75.9, "1:15"}, {3600, "60:00"}, {-3, "0:00"}};
    for (const auto& [seconds, clock] : clocks)
        EXPECT_EQ(MessageActivityLayout::Clock(Seconds(seconds)), clock);
}

TEST(ChatSettings, DefaultsAndTheOfferedDurations)
{
    TempFolder folder;
    auto settings = SettingsStore::Load(folder.Path("settings.json"));
    // Nothing has been stored yet, so Get has to return the defaults.
    EXPECT_EQ(settings->Get<WhatsAppSettings>(WhatsAppSettings::Key), WhatsAppSettings{});
    const WhatsAppSettings defaults;
    EXPECT_FALSE(defaults.Enabled);
    EXPECT_TRUE(defaults.ShowsGroups);
    EXPECT_FALSE(defaults.ShowsMutedChats);
    EXPECT_TRUE(defaults.QuietWhileWhatsAppActive);

    // Seven seconds is not among the offered durations, so the card lasts 10 seconds; 15 is
    // offered and is used as it stands.
    settings->Set(MessagesSettings::Key, MessagesSettings{MessagePresentation::Compact, 7, false, "mic"});
    const Json stored = settings->Root()["messagesSettings"];
    // The presentation is stored by name and not by number, so reordering the enum would not
    // change what a stored file means.
    EXPECT_EQ(stored["presentation"].AsString(), "compact");
    EXPECT_EQ(settings->Get<MessagesSettings>(MessagesSettings::Key).CardDuration(), 10s);
    EXPECT_EQ((MessagesSettings{MessagePresentation::Card, 15}).CardDuration(), 15s);
}

} // namespace VorleQuib
