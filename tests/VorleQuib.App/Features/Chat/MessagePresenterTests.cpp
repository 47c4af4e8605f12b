/*
 * Follows a message from the store to the closed pill: the presenter reports its size and its
 * claims on hover and keyboard, and the card, its wings and its rows show the store's state. The
 * store is changed first, through Arrive, Elapse, a direct call or a raised pointer event, and the
 * views are then brought up to date with Update. Tests of the presenter call Notify instead, since
 * it reacts to the store's announcements. Row and control identity, the JSON sent and simple
 * counters show what was done and what was rightly left alone.
 */
#include "CardFixture.h"

#include "VorleQuib.App/Features/Chat/MessageCard.h"
#include "VorleQuib.App/Features/Chat/MessagePresenter.h"
#include "VorleQuib.App/Features/Chat/MessageRows.h"
#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"
#include "VorleQuib.App/Features/Chat/SendButton.h"
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "support/StandInVorleHost.h"

namespace VorleQuib {

namespace {

using CardTesting::Card;

/// A window that counts how often it was given the keyboard back.
struct CountingHost : Testing::StandInVorleHost {
    int Released = 0;
    void ReleaseKeyboard() override { ++Released; }
};

/// One card's views, deleted with the test.
struct Views {
    std::unique_ptr<LiveActivityViews> Made;
    // CreateViews returns bare pointers to the card and the two wings; these take ownership, so a
    // test must not delete them or put them into another owner.
    std::unique_ptr<Element> Root, Left, Right;
    // Found inside Root and owned by it. It is null if the root holds no such card, which the
    // first test to use it asserts.
    MessageCard* Card;

    // The initialisers read from Made and not from the parameter, which is already empty after the
    // move. This relies on Made being declared first.
    explicit Views(std::unique_ptr<LiveActivityViews> made)
        : Made(std::move(made)), Root(Made->Card), Left(Made->LeftWing), Right(Made->RightWing),
          Card(Root->findChild<MessageCard*>())
    {
    }
};

class Presenter : public Card {
protected:
    int stops = 0;
    // Belongs to the derived fixture, so it is destroyed before the store it refers to. The
    // callback counts how often the presenter asks for a stop.
    MessagePresenter presenter{*store, [this] { ++stops; }};
    // The plain pill, 200 wide and not an island; its compact wing is 35.
    const ClosedPill row{200, 32, false};
};

} // namespace

TEST_F(Presenter, AnEmptyStoreOwnsNothingAndAFoldedOneUnfoldsOnHover)
{
    EXPECT_EQ(presenter.Footprint(row), (ActivityFootprint{35, 0}));
    EXPECT_FALSE(presenter.OwnsHover());
    EXPECT_FALSE(presenter.HasCompactView());
    EXPECT_FALSE(presenter.ClaimHover());
    EXPECT_FALSE(presenter.Expanded());

    Arrive("a@s", "1");
    // Ten seconds is the delay after which an unhovered card folds, and Elapse runs only calls
    // scheduled with exactly that delay.
    Elapse(10s);
    ASSERT_TRUE(store->Folded());
    // Folded, the presenter takes the same room as with an empty store. What differs is that it
    // now accepts the hover, and that unfolds it.
    EXPECT_EQ(presenter.Footprint(row), (ActivityFootprint{35, 0}));
    EXPECT_FALSE(presenter.WantsKeyboard());
    EXPECT_TRUE(presenter.ClaimHover());
    EXPECT_TRUE(presenter.Expanded());
    EXPECT_TRUE(presenter.CardStandsAlone());
    // Expanded, both parts of the footprint grow: the wing depends on the pill's width and its
    // compact wing, the room below on the rows in the store.
    EXPECT_EQ(presenter.Footprint(row), (ActivityFootprint{MessageActivityLayout::ExpandedWingWidth(200, 35),
                                                           MessageRows::ExtraHeight(*store)}));
    EXPECT_GT(presenter.Footprint(row).Below, 0);

    // On the island the folded wing is the one for 22 px content.
    const ClosedPill island{120, 32, true};
    EXPECT_EQ(MessagePresenter::CompactWing(island), IslandActivityLayout::CompactWing(22, 22));
}

TEST_F(Presenter, HidingTheReplyFieldGivesEveryWindowItsKeyboardBack)
{
    Arrive("a@s", "1");
    store->SetHovered(true);
    // SetHovered is followed by an explicit Notify, so that the presenter handles the new state at
    // a known point.
    store->Notify();
    ASSERT_TRUE(store->ShowsReplyField());
    CountingHost first, second;
    presenter.HoldsKeyboard(first);
    presenter.HoldsKeyboard(second);
    // Registering a window a second time must not add it again, or it would be released twice.
    presenter.HoldsKeyboard(first);
    EXPECT_EQ(presenter.KeyboardHostCount(), 2u);
    // The earlier notifications may have counted too, so counting starts afresh here.
    stops = 0;

    store->SetHovered(false);
    store->Notify();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(first.Released, 1);
    EXPECT_EQ(second.Released, 1);
    // The list is emptied once the windows are released, which is why the next Notify does not
    // release them again.
    EXPECT_EQ(presenter.KeyboardHostCount(), 0u);

    store->Notify();
    // The stop callback, unlike the release, runs on each Notify while the field is hidden, so
    // whatever it does must bear being repeated.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(first.Released, 1);
}

TEST_F(Presenter, TheCardShowsWhileExpandedAndItsWingsWhileFolded)
{
    Arrive("a@s", "1");
    Views views(presenter.CreateViews(row));
    ASSERT_TRUE(views.Card);
    // Card and wings are created once and only switched here: Update collapses one side and shows
    // the other according to the store.
    views.Made->Update(row);
    EXPECT_FALSE(views.Root->IsCollapsed());
    EXPECT_TRUE(views.Left->IsCollapsed());
    EXPECT_EQ(views.Card->Rows().Children().size(), 1u);
    EXPECT_EQ(views.Left->AccessibleName(), Strings::Format("MessagesFrom", "Ana"));

    Elapse(10s);
    views.Made->Update(row);
    EXPECT_TRUE(views.Root->IsCollapsed());
    EXPECT_FALSE(views.Left->IsCollapsed());
    EXPECT_FALSE(views.Right->IsCollapsed());
    // The controls are listed for the folded state as well, so their number does not depend on
    // which side is visible.
    EXPECT_EQ(views.Made->Controls.size(), 3u);
}

TEST_F(Presenter, RowsAreRebuiltOnlyWhenWhatTheyShowChanged)
{
    Arrive("a@s", "1");
    Arrive("b@s", "2");
    Views views(presenter.CreateViews(row));
    views.Made->Update(row);
    // Two rows and a separator between them.
    ASSERT_EQ(views.Card->Rows().Children().size(), 3u);
    // The address is kept to tell a kept row from a new one. Keeping rows matters because a
    // rebuilt row loses its hover and any running animation.
    Element* firstRow = views.Card->Rows().Children().front();
    const QString key = views.Card->RowsKey();
    views.Made->Update(row);
    EXPECT_EQ(views.Card->Rows().Children().front(), firstRow);

    settings->Edit<MessagesSettings>(MessagesSettings::Key,
                                     [](MessagesSettings& s) { s.ShowsPreview = false; });
    views.Made->Update(row);
    EXPECT_NE(views.Card->RowsKey(), key);
    // The preview setting is part of the key, as its last field. Anything else that changes how a
    // row looks has to be in the key too, or Update would keep the old row.
    EXPECT_TRUE(views.Card->RowsKey().endsWith("#False"));
    EXPECT_NE(views.Card->Rows().Children().front(), firstRow);
}

TEST_F(Presenter, HoveringARowMakesItTheTargetAndLeavingTheCardForgetsIt)
{
    Arrive("a@s", "1");
    Arrive("b@s", "2");
    Views views(presenter.CreateViews(row));
    views.Made->Update(row);
    Element& first = *views.Card->Rows().Children()[0];
    // Index 1 is the separator, so the second message's row is at index 2.
    Element& second = *views.Card->Rows().Children()[2];
    PointerArgs args;
    views.Root->PointerEntered.Raise(args);
    EXPECT_TRUE(store->IsHovered());
    const QString firstId = store->Stack().Entries()[0].Id;
    first.PointerEntered.Raise(args);
    EXPECT_EQ(store->Stack().HoveredId(), firstId);
    // Leaving a row that is not the target changes nothing, so a late exit event cannot clear the
    // choice made by a newer enter.
    second.PointerExited.Raise(args);
    EXPECT_EQ(store->Stack().HoveredId(), firstId);
    // On its way down to the reply field the pointer leaves the row: the reply still goes there.
    first.PointerExited.Raise(args);
    EXPECT_EQ(store->Stack().HoveredId(), firstId);
    second.PointerEntered.Raise(args);
    EXPECT_EQ(store->Stack().HoveredId(), store->Stack().Entries()[1].Id);
    // Only leaving the whole card clears both the target and the hover.
    views.Root->PointerExited.Raise(args);
    EXPECT_FALSE(store->Stack().HoveredId());
    EXPECT_FALSE(store->IsHovered());
}

TEST_F(Presenter, TheReplyAreaFollowsTheStore)
{
    Say(R"({"type":"message","id":"1","chat":"a@s","senderName":"Ana Maria Lopez","kind":"text","text":"t"})");
    Views views(presenter.CreateViews(row));
    MessageCard& card = *views.Card;
    views.Made->Update(row);
    // Not hovered: no reply field at all.
    EXPECT_TRUE(card.ReplyRow().Parent()->IsCollapsed());

    store->SetHovered(true);
    views.Made->Update(row);
    EXPECT_FALSE(card.ReplyRow().Parent()->IsCollapsed());
    EXPECT_FALSE(card.ReplyRow().IsCollapsed());
    EXPECT_TRUE(card.ReactionRow().IsCollapsed());
    EXPECT_TRUE(card.RecordingRow().IsCollapsed());
    EXPECT_TRUE(card.BlockedRow().IsCollapsed());
    // The placeholder uses the first word of the sender's name: "Ana Maria Lopez" becomes "Ana".
    EXPECT_EQ(static_cast<TextBoxBase&>(card.Box()).Placeholder(), Strings::Format("MessagesReplyTo", "Ana"));
    // A blank draft offers a voice note.
    EXPECT_TRUE(card.OffersVoice());
    EXPECT_EQ(card.Send().Element().ToolTipText(), Strings::Get("MessagesRecordVoice"));
    EXPECT_EQ(card.Send().Icon().Glyph(), QString(QChar(char16_t(SendButton::MicrophoneIcon))));
    EXPECT_TRUE(card.Send().Enabled());

    // What is typed is the draft; the draft set elsewhere reaches the box.
    card.Box().SetText("hello");
    // This direction needs no Update: the box writes to the store as its text changes. The other
    // direction, tested next, does need one.
    EXPECT_EQ(store->Draft(), "hello");
    store->SetDraft("see you");
    views.Made->Update(row);
    EXPECT_EQ(card.Box().Text(), "see you");
    // The caret goes to the end, 7 for the seven characters of "see you", so typing continues
    // after the draft.
    EXPECT_EQ(card.Box().SelectionStart(), 7);
    EXPECT_EQ(card.Send().Element().ToolTipText(), Strings::Get("MessagesSend"));

    // While it is sent the box is read-only and both buttons spin and ignore taps.
    store->SendReply();
    ASSERT_EQ(store->State(), ReplyState::Sending);
    views.Made->Update(row);
    EXPECT_TRUE(card.Box().IsReadOnly());
    for (SendButton* button : {&card.Send(), &card.SendVoice()}) {
        EXPECT_FALSE(button->Enabled());
        EXPECT_FALSE(button->Spinner().IsCollapsed());
        EXPECT_TRUE(button->Icon().IsCollapsed());
        // The disc stays fully opaque although the button is disabled, as the spinner is drawn in
        // place of the icon.
        EXPECT_EQ(button->Disc().Opacity(), 1);
    }
    const qsizetype sent = written.size();
    TapArgs tap;
    card.Send().Element().Tapped.Raise(tap);
    // The tap counts as handled though nothing is sent, so it does not travel on to an element
    // behind the button.
    EXPECT_TRUE(tap.Handled);
    EXPECT_EQ(written.size(), sent);

    // The reactions strip hides every other row.
    store->ToggleReactions();
    views.Made->Update(row);
    EXPECT_FALSE(card.ReactionRow().IsCollapsed());
    EXPECT_TRUE(card.ReplyRow().IsCollapsed());
    EXPECT_TRUE(card.RecordingRow().IsCollapsed());
}

TEST_F(Presenter, TheWingsOfTheIslandHoldTheirContentNearTheOuterEdge)
{
    const ClosedPill island{120, 32, true};
    const double wing = MessagePresenter::CompactWing(island);
    // Inset, content and remainder add up to the wing: 7.18 at the outer edge, 22 for the content,
    // and what is left, wing - 29.18, on the side of the pill.
    EXPECT_EQ(MessageCard::Leading(island), (Thickness{7.18, 0, wing - 7.18 - 22, 0}));
    EXPECT_EQ(MessageCard::Trailing(island), (Thickness{wing - 7.18 - 22, 0, 7.18, 0}));
    EXPECT_EQ(MessageCard::Leading(row), Thickness{});
}

TEST_F(Presenter, TheRowHeaderShowsTheAgeAndTheUnreadCountFromTwo)
{
    Arrive("a@s", "1");
    // The same chat again, so the entry is updated and its unread count rises to two instead of a
    // second row appearing.
    Arrive("a@s", "2");
    Views views(presenter.CreateViews(row));
    views.Made->Update(row);
    // Called on the spot, so texts is the finished list of every text in the row, in tree order.
    const auto texts = [&] {
        QStringList found;
        // A std::function and not a plain lambda, because it has to call itself by name for the
        // children.
        std::function<void(Element&)> walk = [&](Element& element) {
            if (auto* text = dynamic_cast<TextBlock*>(&element))
                found.append(text->Text());
            for (Element* child : element.Children())
                walk(*child);
        };
        walk(*views.Card->Rows().Children().front());
        return found;
    }();
    // Worked out from the store's own clock, which stands still in the fixture, so the age cannot
    // change between drawing and checking.
    const QString age = MessageRows::Age(store->Stack().Entries().front().Message.Date, store->Now());
    EXPECT_TRUE(texts.contains(age)) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("2")) << texts.join('|').toStdString();
}

} // namespace VorleQuib

namespace VorleQuib {

TEST_F(Presenter, WhileRecordingTheRecordingRowShowsAPulsingRedDotThatPausingStills)
{
    Arrive("a@s", "1");
    Views views(presenter.CreateViews(row));
    MessageCard& card = *views.Card;
    // Recording starts on the fixture's recorder, the one the store was given, and not through the
    // card. The card has to pick up the state on the next Update.
    ASSERT_EQ(recorder.Start(), RecordingStart::Started);
    views.Made->Update(row);
    EXPECT_FALSE(card.RecordingRow().IsCollapsed());
    EXPECT_TRUE(card.ReplyRow().IsCollapsed());
    EXPECT_FALSE(card.OffersVoice());
    EXPECT_EQ(card.RecordingDot().Fill(), ActivityVisuals::Brush(ActivityVisuals::AlertRed, 1));
    // The pulse may be at any point when it is read, so only its range from 0.35 to 1 is checked.
    EXPECT_GE(card.RecordingDot().Opacity(), 0.35);
    EXPECT_LE(card.RecordingDot().Opacity(), 1.0);
    // The tooltip belongs to the button around the icon, hence the step to the parent.
    EXPECT_EQ(static_cast<const Element&>(*card.PauseIcon().Parent()).ToolTipText(),
              Strings::Get("MessagesPause"));

    recorder.TogglePause();
    views.Made->Update(row);
    EXPECT_EQ(card.RecordingDot().Fill(), Visuals::White(0.45));
    // Pausing must also reset the opacity, otherwise the dot would stay as faint as the pulse had
    // left it.
    EXPECT_EQ(card.RecordingDot().Opacity(), 1);
    EXPECT_EQ(card.PauseIcon().Glyph(), QString(QChar(char16_t(0xE720))));
    EXPECT_EQ(static_cast<const Element&>(*card.PauseIcon().Parent()).ToolTipText(),
              Strings::Get("MessagesResume"));

    // The reactions strip hides the recording row too.
    store->ToggleReactions();
    views.Made->Update(row);
    EXPECT_TRUE(card.RecordingRow().IsCollapsed());
    // Ends the recording before the fixture and its temporary folder are taken down.
    recorder.Cancel();
}

} // namespace VorleQuib
