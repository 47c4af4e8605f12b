#include "CardFixture.h"

#include <QFileInfo>

namespace VorleQuib {

using CardTesting::Card;

TEST_F(Card, ShowsInFullThenFoldedThenGoes)
{
    Arrive("a@s", "1");
    EXPECT_TRUE(activityShown);
    EXPECT_FALSE(store->Folded());
    Elapse(10s);
    EXPECT_TRUE(store->Folded());

    // Hovering keeps it; a new message of another chat unfolds it.
    store->SetHovered(true);
    Elapse(8s);
    EXPECT_EQ(store->Stack().Entries().size(), 1u);
    store->SetHovered(false);
    Elapse(2s);
    Arrive("b@s", "2");
    EXPECT_FALSE(store->Folded());
    Elapse(10s);
    Elapse(8s);
    EXPECT_TRUE(store->Stack().Entries().empty());
    EXPECT_FALSE(activityShown);
}

TEST_F(Card, TheCompactFormStartsFoldedAndStaysFolded)
{
    SetPresentation(MessagePresentation::Compact);
    Arrive("a@s", "1");
    EXPECT_TRUE(store->Folded());
    Arrive("b@s", "2");
    EXPECT_TRUE(store->Folded());
    Arrive("b@s", "2");
    EXPECT_EQ(scheduler.calls.size(), 2u);
    Elapse(10s);
    EXPECT_TRUE(store->Stack().Entries().empty());
}

TEST_F(Card, AReplyLeavesTheRowAfterTheSentTimeEvenWhenAMessageArrives)
{
    Arrive("a@s", "1");
    Arrive("b@s", "2");
    store->SetDraft(" hi ");
    EXPECT_EQ(store->Stack().LockedId(), "wa:b@s");
    store->SendReply();
    store->SendReply();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].startsWith(R"({"cmd":"send","text":"hi","id":"r1","chat":"b@s")"));
    EXPECT_EQ(store->State(), ReplyState::Sending);

    Say(R"({"type":"result","id":"r1","ok":true})");
    EXPECT_EQ(store->State(), ReplyState::Sent);
    EXPECT_EQ(store->Stack().Find("wa:b@s")->SentReply, "hi");
    EXPECT_FALSE(store->ShowsReplyField());

    Arrive("c@s", "3");
    Elapse(MessagesStore::AfterSendTime);
    EXPECT_EQ(store->State(), ReplyState::Idle);
    EXPECT_TRUE(store->Draft().isEmpty());
    EXPECT_FALSE(store->Stack().Find("wa:b@s"));
    EXPECT_FALSE(store->Stack().LockedId());
    EXPECT_FALSE(store->IsBusy());
}

TEST_F(Card, AFailedSendKeepsTheDraft)
{
    Arrive("a@s", "1");
    store->SetDraft("hi");
    store->SendReply();
    Say(R"({"type":"result","id":"r1","ok":false,"reason":"offline"})");
    EXPECT_EQ(store->State(), ReplyState::Failed);
    EXPECT_EQ(store->Draft(), "hi");
    EXPECT_FALSE(store->ErrorText().isEmpty());
    EXPECT_TRUE(store->ShowsReplyField());
}

TEST_F(Card, AnItemForARowThatWentIsDropped)
{
    Arrive("a@s", "1");
    Arrive("b@s", "2");
    const QString note = folder.Write("Voice/voice-1.ogg", "OggS");
    store->Remove("wa:a@s");
    store->Send(Outgoing::Voice{{note, std::vector<int>(64, 0), 2s}}, "voice", "wa:a@s");
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(note));
    EXPECT_EQ(store->State(), ReplyState::Idle);

    picked = folder.Write("photo.png", "png");
    store->AttachFile(nullptr);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].contains(R"("chat":"b@s")"));
    EXPECT_FALSE(store->IsPickingFile());
}

TEST_F(Card, ARowReadElsewhereLingersUntilItWasSeen)
{
    Arrive("a@s", "A");
    Arrive("b@s", "B");
    Arrive("c@s", "C");
    now += ToTicks(1s);
    Say(R"({"type":"read","chat":"a@s","ids":[]})");
    EXPECT_TRUE(store->Stack().Find("wa:a@s"));
    Elapse(3s);
    EXPECT_FALSE(store->Stack().Find("wa:a@s"));

    now += ToTicks(10s);
    Say(R"({"type":"read","chat":"b@s","ids":["B"]})");
    EXPECT_FALSE(store->Stack().Find("wa:b@s"));

    // Read while the user answers it: the row stays.
    store->SetDraft("typing");
    Say(R"({"type":"read","chat":"c@s","ids":[]})");
    EXPECT_TRUE(store->Stack().Find("wa:c@s"));
}

TEST_F(Card, TheSampleCardAnswersWithoutTheBridge)
{
    store->ShowSample();
    ASSERT_EQ(store->Stack().Entries().size(), 1u);
    EXPECT_EQ(store->Stack().Entries()[0].Message.ImagePath, "sample:photo");
    Elapse(2.2s);
    EXPECT_EQ(store->Stack().Entries()[0].Earlier.size(), 1u);
    Elapse(2.4s);
    ASSERT_EQ(store->Stack().Entries().size(), 2u);
    const auto& voice = store->Stack().Entries()[1].Message;
    ASSERT_TRUE(voice.Audio);
    EXPECT_EQ(voice.Audio->Levels.size(), 64u);

    store->Send(Outgoing::Text{"👍"}, "👍", std::nullopt);
    Elapse(0.4s);
    EXPECT_EQ(store->State(), ReplyState::Sent);
    EXPECT_TRUE(written.isEmpty());

    store->Dismiss();
    EXPECT_TRUE(store->Stack().Entries().empty());
}

TEST_F(Card, AMessageWaitsWhileTheChatApplicationIsInFront)
{
    inFront = true;
    Arrive("a@s", "A");
    EXPECT_TRUE(store->Stack().Entries().empty());
    Say(R"({"type":"read","chat":"a@s","ids":["A"]})");
    LogCapture log;
    Elapse(2s);
    EXPECT_TRUE(store->Stack().Entries().empty());
    EXPECT_TRUE(log.Contains("messages: not shown, read in WhatsApp"));
    Arrive("b@s", "B");
    Elapse(2s);
    EXPECT_EQ(store->Stack().Entries().size(), 1u);
}

} // namespace VorleQuib
