#include "VorleQuib.App/Features/Chat/MessageAudioPlayer.h"
#include "VorleQuib.App/Features/Chat/MessagesStore.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/ManualScheduler.h"
#include "support/Support.h"

#include <QFileInfo>

namespace VorleQuib {

namespace {

/// A connected bridge that keeps what it was sent.
struct Bridge : IWhatsAppBridge {
    QStringList* Written;
    explicit Bridge(QStringList* written) : Written(written) {}
    bool IsRunning() const override { return true; }
    void Send(const WhatsAppCommand& command) override { Written->append(command.ToJson()); }
    void Stop() override {}
};

class Card : public testing::Test {
protected:
    Card()
    {
        settings->Edit<WhatsAppSettings>(WhatsAppSettings::Key, [](WhatsAppSettings& s) {
            s.Enabled = s.RiskAccepted = true;
            s.LinkedPhone = "+49";
        });
        WhatsAppSystem system;
        system.BridgeExists = [] { return true; };
        system.Launch = [this](const QStringList&, auto line, auto) -> std::unique_ptr<IWhatsAppBridge> {
            bridgeLine = line;
            return std::make_unique<Bridge>(&written);
        };
        system.ChatAppInFront = [this] { return inFront; };
        system.ChatAppInstalled = [] { return true; };
        connection = std::make_unique<WhatsAppStore>(std::move(system), scheduler);
        connection->Start(*settings);
        Say(R"({"type":"state","state":"connected","phone":"+49"})");
        store = std::make_unique<MessagesStore>(
            MessagesStore::Services{*connection,
                                    recorder,
                                    player,
                                    scheduler,
                                    [this] { return now; },
                                    [this](bool shown) { activityShown = shown; },
                                    {},
                                    [this](QWidget*, auto done) { done(picked); }});
        connection->SetInbox(store.get());
    }

    void Say(const char* json) { bridgeLine(*WhatsAppBridgeLine::Parse(QString::fromUtf8(json))); }

    void Arrive(const QString& chat, const QString& id)
    {
        Say(QString(R"({"type":"message","id":"%1","chat":"%2","senderName":"Ana","kind":"text","text":"t"})")
                .arg(id, chat)
                .toUtf8()
                .constData());
    }

    /// Runs the live calls scheduled for exactly this delay, as if it had passed.
    void Elapse(Seconds delay)
    {
        now += ToTicks(delay);
        const auto calls = scheduler.calls;
        for (const auto& call : calls)
            if (!call->Cancelled && std::abs((call->Delay - delay).count()) < 1e-9) {
                call->Cancelled = true;
                call->Action();
            }
    }

    void SetPresentation(MessagePresentation presentation)
    {
        settings->Edit<MessagesSettings>(MessagesSettings::Key,
                                         [&](MessagesSettings& s) { s.Presentation = presentation; });
    }

    TempFolder folder;
    std::unique_ptr<SettingsStore> settings = SettingsStore::Load(folder.Path("settings.json"));
    ManualScheduler scheduler;
    QStringList written;
    std::function<void(const WhatsAppBridgeLine&)> bridgeLine;
    bool inFront = false;
    bool activityShown = false;
    std::optional<QString> picked;
    Instant now = Instant(std::chrono::seconds(1'900'000'000));
    std::unique_ptr<WhatsAppStore> connection;
    MessageVoiceRecorder recorder{{[] { return QString(); }, [] { return true; }, [] { return QString(); }}};
    MessageAudioPlayer player;
    std::unique_ptr<MessagesStore> store;
};

} // namespace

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
