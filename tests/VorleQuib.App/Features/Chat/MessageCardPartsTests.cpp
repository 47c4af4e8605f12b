/*
 * Builds single parts of the message card outside any window and checks them through their element
 * trees. The parts take their data from the Card fixture: audio rows from its player, the
 * reactions strip from its store, whose commands show up in written. Rows get their texts from
 * refresher callbacks, and photos load in the background, so the tests run the former by hand and
 * wait for the latter.
 */
#include "CardFixture.h"

#include "VorleQuib.App/Features/Chat/MessageCardParts.h"
#include "VorleQuib.App/Features/Chat/Waveform.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace VorleQuib {

namespace {

using CardTesting::Card;

// Raises the tap directly, without pointer input. An element that leaves it unhandled fails the
// test, so a tap that is ignored on purpose must still be marked handled.
void Tap(Element& element)
{
    TapArgs args;
    element.Tapped.Raise(args);
    EXPECT_TRUE(args.Handled);
}

// Searches depth first, beginning with the root itself, and returns the first match or null.
template <class T>
T* Find(Element& root)
{
    if (auto* found = dynamic_cast<T*>(&root))
        return found;
    for (Element* child : root.Children())
        if (T* found = Find<T>(*child))
            return found;
    return nullptr;
}

} // namespace

TEST_F(Card, AVoiceRowShowsItsLengthUntilItPlaysAndNothingBeforeTheFirstRefresh)
{
    const MessageAudio first{"/notes/a.ogg", 65s, {10, 90}};
    const MessageAudio second{"/notes/b.ogg", 5s, {}};
    std::vector<std::function<void()>> refreshers;
    std::unique_ptr<Element> a(MessageCardParts::AudioRow(first, player, refreshers));
    std::unique_ptr<Element> b(MessageCardParts::AudioRow(second, player, refreshers));
    // Each row adds its own refresher to the shared list, and the owner of the list decides when
    // they run.
    ASSERT_EQ(refreshers.size(), 2u);
    auto* time = dynamic_cast<TextBlock*>(a->Children().back());
    ASSERT_TRUE(time);
    EXPECT_TRUE(time->Text().isEmpty());

    for (const auto& refresh : refreshers)
        refresh();
    EXPECT_EQ(time->Text(), "1:05");
    EXPECT_EQ(dynamic_cast<TextBlock*>(b->Children().back())->Text(), "0:05");
    EXPECT_EQ(a->Children().front()->ToolTipText(), Strings::Get("MessagesPlay"));
}

TEST_F(Card, APhotoFallsBackToItsGlyphAndTheSampleIsDrawn)
{
    std::unique_ptr<Element> missing(MessageCardParts::Thumbnail(folder.Path("gone.jpg")));
    EXPECT_EQ(missing->Width(), 180);
    EXPECT_EQ(missing->Height(), 116);
    // The image element is there even for a missing file; what tells the fallback is that it
    // finishes loading without a source.
    ASSERT_TRUE(Find<Image>(*missing));
    ASSERT_TRUE(WaitUntil([&] { return !Find<Image>(*missing)->IsLoading(); }));
    EXPECT_FALSE(Find<Image>(*missing)->HasSource());

    // A stranger's photo may be large: it is decoded away from the UI thread, at the thumbnail's width.
    QImage photo(1600, 800, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(folder.Path("photo.png")));
    std::unique_ptr<Element> shown(MessageCardParts::Thumbnail(folder.Path("photo.png")));
    ASSERT_TRUE(Find<Image>(*shown));
    ASSERT_TRUE(WaitUntil([&] { return Find<Image>(*shown)->HasSource(); }));
    // Decoded at twice the 180 units of the thumbnail's width, with the proportions kept: 1600 by
    // 800 becomes 360 by 180.
    EXPECT_EQ(Find<Image>(*shown)->Source().size(), QSize(360, 180));

    std::unique_ptr<Element> sample(MessageCardParts::Thumbnail("sample:photo"));
    EXPECT_EQ(sample->Width(), 180);
    EXPECT_FALSE(Find<Image>(*sample));
}

TEST_F(Card, AReactionGoesToTheReplyTargetUnlessAReplyIsOnItsWay)
{
    Arrive("a@s", "1");
    std::unique_ptr<Element> strip(MessageCardParts::Reactions(*store));
    auto* grid = Find<Grid>(*strip);
    ASSERT_TRUE(grid);
    // One child for each reaction and a last one that opens or closes the strip.
    ASSERT_EQ(grid->Children().size(), MessageActivityLayout::Reactions.size() + 1);

    Tap(*grid->Children()[1]);
    ASSERT_EQ(written.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(written[0].toUtf8()).object();
    EXPECT_EQ(sent["chat"].toString(), "a@s");
    EXPECT_EQ(sent["text"].toString(), MessageActivityLayout::Reactions[1]);
    ASSERT_EQ(store->State(), ReplyState::Sending);
    // With the first reaction still being sent, a second tap is swallowed and no command is
    // written.
    Tap(*grid->Children()[0]);
    EXPECT_EQ(written.size(), 1);

    store->ToggleReactions();
    // Compares with the state just before the tap, so the check holds whichever way the strip was
    // toggled.
    const bool open = store->ShowsReactions();
    Tap(*grid->Children().back());
    EXPECT_NE(store->ShowsReactions(), open);
}

} // namespace VorleQuib
