#include "CardFixture.h"

#include "VorleQuib.App/Features/Chat/MessageRows.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <memory>

namespace VorleQuib {

namespace {

class Rows : public CardTesting::Card {
protected:
    /// A message of `chat` with `text`, as the connection store hands it over.
    void Show(const QString& chat, const QString& text, std::optional<QString> group = std::nullopt,
              int unread = 1)
    {
        IncomingMessage message;
        message.Id = ++id;
        message.Text = text;
        message.Date = now;
        message.GroupName = group;
        message.IsGroup = group.has_value();
        message.WhatsApp = {chat, chat, QString::number(id)};
        store->Present({message, {"Ana", std::nullopt}, unread}, true);
    }

    const MessageEntry& Entry(std::size_t index = 0) const { return store->Stack().Entries().at(index); }

    void SetPreviews(bool on)
    {
        settings->Edit<MessagesSettings>(MessagesSettings::Key,
                                         [on](MessagesSettings& s) { s.ShowsPreview = on; });
    }

    std::int64_t id = 0;
};

std::vector<QString> Texts(const std::vector<MessageRows::TextLine>& lines)
{
    std::vector<QString> texts;
    for (const auto& line : lines)
        texts.push_back(line.Text + (line.IsNewest ? "*" : ""));
    return texts;
}

} // namespace

TEST_F(Rows, EarlierMessagesStandAboveTheBodyAndALongBodyCountsTwoLines)
{
    Show("a@s", "first");
    Show("a@s", QString());
    Show("a@s", "third");
    EXPECT_EQ(Texts(MessageRows::TextLines(Entry(), *store)),
              (std::vector<QString>{"first", Strings::Get("MessagesPhoto"), "third*"}));
    EXPECT_EQ(MessageRows::TextLineCount(Entry(), *store), 3);

    const QString longText = QString("a rather long message that goes on ").repeated(6);
    ASSERT_GE(MessageRows::MeasureLines(longText), 3);
    Show("b@s", longText);
    EXPECT_EQ(MessageRows::TextLineCount(Entry(1), *store), 2);
    EXPECT_EQ(MessageRows::RowHeight(Entry(1), *store), MessageActivityLayout::ContentHeight(2));

    // An entry with nothing to say has no lines at all.
    Show("c@s", QString());
    EXPECT_TRUE(MessageRows::TextLines(Entry(2), *store).empty());
    EXPECT_EQ(MessageRows::TextLineCount(Entry(2), *store), 0);
    EXPECT_EQ(MessageRows::MeasureLines(QString()), 0);
}

TEST_F(Rows, GroupsNameTheSenderAndPreviewsOffHideEverything)
{
    Show("g@g", "hello", "Team");
    Show("g@g", "again", "Team");
    EXPECT_EQ(MessageRows::BodyText(Entry(), *store), "Ana: again");
    EXPECT_EQ(MessageRows::TextLines(Entry(), *store).size(), 2u);

    SetPreviews(false);
    EXPECT_EQ(Texts(MessageRows::TextLines(Entry(), *store)),
              (std::vector<QString>{Strings::Get("MessagesNewMessage") + "*"}));
}

TEST_F(Rows, TheSampleShowsItsPhotoAndVoiceRowsOnlyWithPreviews)
{
    store->ShowSample();
    EXPECT_TRUE(MessageRows::ShowsPhoto(Entry(), *store));
    EXPECT_EQ(MessageRows::TextLineCount(Entry(), *store), 0);
    EXPECT_EQ(MessageRows::RowHeight(Entry(), *store), MessageActivityLayout::PhotoRowHeight(0));

    // The text that follows takes the photo's place and leaves a line for it above.
    Elapse(2.2s);
    EXPECT_FALSE(MessageRows::ShowsPhoto(Entry(), *store));
    EXPECT_EQ(Texts(MessageRows::TextLines(Entry(), *store)),
              (std::vector<QString>{Strings::Get("MessagesPhoto"), Strings::Get("MessagesSampleText") + "*"}));
    Elapse(2.4s);
    ASSERT_EQ(store->Stack().Entries().size(), 2u);
    const MessageEntry& text = Entry(0);
    const MessageEntry& voice = Entry(1);
    ASSERT_TRUE(voice.Message.Audio);
    EXPECT_TRUE(MessageRows::ShowsAudio(voice, *store));
    EXPECT_EQ(MessageRows::RowHeight(voice, *store), MessageActivityLayout::AudioRowHeight(0));
    EXPECT_EQ(MessageRows::ExtraHeight(*store),
              MessageActivityLayout::ExtraHeight(
                  {MessageActivityLayout::ContentHeight(2), MessageActivityLayout::AudioRowHeight(0)},
                  store->ShowsReplyField()));

    SetPreviews(false);
    EXPECT_FALSE(MessageRows::ShowsAudio(voice, *store));
    EXPECT_EQ(MessageRows::TextLines(text, *store).size(), 1u);
    EXPECT_EQ(MessageRows::RowHeight(voice, *store), MessageActivityLayout::ContentHeight(1));
}

TEST_F(Rows, OnlyTheReplyTargetShowsAFailureAndASentReplyWins)
{
    Show("a@s", "one");
    Show("b@s", "two");
    store->SetDraft("hi");
    store->SendReply();
    Say(R"({"type":"result","id":"r1","ok":false,"reason":"offline"})");
    ASSERT_EQ(store->State(), ReplyState::Failed);
    EXPECT_FALSE(MessageRows::Failed(Entry(0), *store));
    EXPECT_TRUE(MessageRows::Failed(Entry(1), *store));
    EXPECT_EQ(MessageRows::BodyText(Entry(1), *store), store->ErrorText());
    EXPECT_EQ(MessageRows::BodyText(Entry(0), *store), "one");

    store->SetDraft("again");
    store->SendReply();
    Say(R"({"type":"result","id":"r2","ok":true})");
    EXPECT_EQ(MessageRows::BodyText(Entry(1), *store), Strings::Format("MessagesYou", "again"));
}

TEST_F(Rows, AFoldedOrEmptyCardTakesNoHeight)
{
    EXPECT_EQ(MessageRows::ExtraHeight(*store), 0);
    Show("a@s", "one");
    EXPECT_EQ(MessageRows::ExtraHeight(*store),
              MessageActivityLayout::ExtraHeight({42}, store->ShowsReplyField()));
    Elapse(10s);
    ASSERT_TRUE(store->Folded());
    EXPECT_EQ(MessageRows::ExtraHeight(*store), 0);
}

namespace {

/// A row's text as the card draws it: wrapped to the two lines a long text takes.
QImage TwoLines(TextBlock& block)
{
    block.SetWrapping(TextWrapping::Wrap);
    block.SetMaxLines(2);
    block.Measure({MessageRows::TextWidth, 2 * MessageRows::LineHeight});
    block.Arrange({0, 0, MessageRows::TextWidth, 2 * MessageRows::LineHeight});
    QImage canvas(int(MessageRows::TextWidth), int(2 * MessageRows::LineHeight), QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    block.paint(&painter, nullptr, nullptr);
    return canvas;
}

} // namespace

TEST(MessageRowsShown, ALongTextIsCutBetweenCharactersAndItsRowLooksTheSame)
{
    const auto repeated = [](const QString& piece, int times) { return piece.repeated(times); };
    const std::vector<std::pair<const char*, QString>> cases{
        {"words", repeated("the quick brown fox jumps over the lazy dog ", 500)},
        {"no space", repeated("x", 20000)},
        {"emoji", repeated("😀", 10000)},
        {"a flag after an odd start", "🇩" + repeated("🇩🇪", 5000)},
        {"letters with marks", repeated("e\u0301\u0323", 7000)},
        {"a family of four", repeated("👨\u200D👩\u200D👧\u200D👦", 3000)},
        {"line breaks", repeated("a\n", 10000)},
        {"a line break, then no space", "hello\n" + repeated("y", 20000)},
        {"zero-width spaces, then words", repeated("\u200B", 3000) + "two short words"},
        {"zero-width spaces, then many words", repeated("\u200B", 3000) + repeated("word ", 2000)},
    };
    for (const auto& [name, text] : cases) {
        const QString shown = MessageRows::Shown(text);
        EXPECT_TRUE(text.startsWith(shown)) << name;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        characters.setPosition(shown.size());
        EXPECT_TRUE(characters.isAtBoundary()) << name << " cut inside a character at " << shown.size();

        // Drawn from what it shows, and from the whole text.
        const std::unique_ptr<TextBlock> bounded(MessageRows::BodyBlock(text, Visuals::White(1)));
        const std::unique_ptr<TextBlock> whole(MessageRows::BodyBlock(text, Visuals::White(1)));
        whole->SetText(text);
        EXPECT_TRUE(TwoLines(*bounded) == TwoLines(*whole)) << name;
        EXPECT_EQ(bounded->IsTrimmed(), whole->IsTrimmed()) << name;

        const std::unique_ptr<TextBlock> counted(MessageRows::BodyBlock(text, Visuals::White(1)));
        counted->SetText(text);
        counted->SetWrapping(TextWrapping::Wrap);
        counted->SetMaxLines(0);
        counted->Measure({MessageRows::TextWidth, 1e9});
        const int lines = int(std::nearbyint(counted->DesiredSize().height() / MessageRows::LineHeight));
        EXPECT_EQ(std::min(MessageRows::MeasureLines(text), 3), std::min(lines, 3)) << name;
    }

    // What fits two lines is shown whole, however long; past the limit a text of nothing visible is cut.
    const QString invisible = QString(QChar(0x200B)).repeated(2000) + "two words";
    EXPECT_EQ(MessageRows::Shown(invisible), invisible);
    EXPECT_EQ(MessageRows::Shown(QString(QChar(0x200B)).repeated(100'000)).size(), MessageRows::ShownLimit);
    EXPECT_LT(MessageRows::Shown(QString("x").repeated(1'000'000)).size(), 1000);
}

TEST(MessageRowsAge, RoundsDownToTheLargestUnit)
{
    const Instant now = Instant(std::chrono::seconds(1'900'000'000));
    const std::vector<std::pair<Seconds, QString>> cases{
        {-5s, Strings::Get("MessagesAgeNow")},
        {2.9s, Strings::Get("MessagesAgeNow")},
        {3s, Strings::Format("MessagesAgeSeconds", 3)},
        {59.9s, Strings::Format("MessagesAgeSeconds", 59)},
        {60s, Strings::Format("MessagesAgeMinutes", 1)},
        {3599s, Strings::Format("MessagesAgeMinutes", 59)},
        {3600s, Strings::Format("MessagesAgeHours", 1)},
        {Seconds(26 * 3600), Strings::Format("MessagesAgeHours", 26)},
    };
    for (const auto& [age, text] : cases)
        EXPECT_EQ(MessageRows::Age(now - ToTicks(age), now), text) << age.count();
}

} // namespace VorleQuib
