/*
 * Drives a WhatsAppStore without a process, a network or a clock. A test edits the settings,
 * starts the store, then feeds JSON lines into the newest fake run or ends it; the store's answer
 * shows in its state, in the commands the run was sent and in the recording inbox. Restarts and
 * time-outs wait in a manual scheduler until the test calls their action. The store owns the runs,
 * and the fixture keeps plain pointers to them in launch order.
 */
#include "VorleQuib.Core/Chat/WhatsAppStore.h"

#include "VorleQuib.Core/Settings/SettingsStore.h"

#include "support/ManualScheduler.h"
#include "support/SignalCount.h"
#include "support/Support.h"

namespace VorleQuib {

namespace {

using State = WhatsAppConnectionState;

/// One run of the bridge, driven by the test.
struct FakeRun : IWhatsAppBridge {
    QStringList Arguments;
    std::function<void(const WhatsAppBridgeLine&)> Line;
    std::function<void(int)> Exited;
    QStringList Written;
    bool Running = true;
    // Stop just sets this flag. The run goes on until the test calls Exit, so lines that arrive
    // between the two can be tried.
    bool StopAsked = false;

    bool IsRunning() const override { return Running; }
    void Send(const WhatsAppCommand& command) override { Written.append(command.ToJson()); }
    void Stop() override { StopAsked = true; }

    // The parse result is dereferenced unchecked, so the text must be a line that Parse accepts.
    void Say(const char* json) { Line(*WhatsAppBridgeLine::Parse(QString::fromUtf8(json))); }
    // Running is cleared first so that the store already sees a dead bridge inside the callback.
    // The callback comes last, and the tests don't use a run after its Exit, since the store owns
    // it and may let it go.
    void Exit(int code)
    {
        Running = false;
        Exited(code);
    }
};

// Keeps what the store hands on, in order of arrival. The flag passed to Present is ignored.
struct Inbox : IMessagesInbox {
    std::vector<MessageArrival> Presented;
    int Dismissed = 0;
    QStringList ConversationsRead;
    std::vector<std::int64_t> MessagesRead;

    void Present(const MessageArrival& arrival, bool) override { Presented.push_back(arrival); }
    void Dismiss() override { ++Dismissed; }
    void ConversationWasRead(const QString& key) override { ConversationsRead.append(key); }
    void MessageWasRead(std::int64_t id) override { MessagesRead.push_back(id); }
};

class ChatStore : public testing::Test {
protected:
    ChatStore()
    {
        WhatsAppSystem system;
        // The lambdas read the fixture's fields when they are called, so a test can change
        // bridgeExists or launchFails after the store has been built.
        system.BridgeExists = [this] { return bridgeExists; };
        system.Launch = [this](const QStringList& arguments, auto line,
                               auto exited) -> std::unique_ptr<IWhatsAppBridge> {
            if (launchFails)
                throw std::runtime_error("no such file");
            auto run = std::make_unique<FakeRun>();
            run->Arguments = arguments;
            run->Line = std::move(line);
            run->Exited = std::move(exited);
            // The pointer is noted before ownership passes to the store.
            runs.push_back(run.get());
            return run;
        };
        system.OpenUri = [this](const QString& uri) { opened.append(uri); };
        system.ChatAppInstalled = [] { return true; };
        system.ChatAppInFront = [] { return false; };
        system.WebClientAddress = [] { return QStringLiteral("https://web.example/"); };
        // Time stands still here, so a message stamped 1'900'000'000 lies in the future and one
        // stamped 1'700'000'000 in the past.
        system.Now = [] { return Instant(std::chrono::seconds(1'800'000'000)); };
        store = std::make_unique<WhatsAppStore>(std::move(system), scheduler);
        store->SetInbox(&inbox);
    }

    // Called before Start it sets the starting conditions; called later it tests how the running
    // store follows a change. Without a phone no account is linked.
    void Configure(bool enabled, bool accepted, std::optional<QString> phone)
    {
        settings->Edit<WhatsAppSettings>(WhatsAppSettings::Key, [&](WhatsAppSettings& s) {
            s.Enabled = enabled;
            s.RiskAccepted = accepted;
            s.LinkedPhone = phone;
        });
    }

    // Takes a fresh store to Connected. With the feature enabled, the risk accepted and a phone
    // stored, Start launches a run at once, which is why runs.back() exists on the next step.
    FakeRun& Connected()
    {
        Configure(true, true, "+4915100");
        store->Start(*settings);
        runs.back()->Say(
            R"({"type":"state","state":"connected","phone":"+4915100","pushName":"","protocol":2})");
        return *runs.back();
    }

    // Reads the settings themselves, to show what the store has saved and not just what it
    // reports.
    WhatsAppSettings Stored() { return settings->Get<WhatsAppSettings>(WhatsAppSettings::Key); }

    // The reference holds chat, sender and message id in that order. The sender is set for direct
    // chats too, so a test can see that it is left out of their commands.
    IncomingMessage Target(bool group = false)
    {
        IncomingMessage message;
        message.Id = 7;
        message.IsGroup = group;
        message.WhatsApp = {"123@g.us", "49@s.whatsapp.net", "MSG1"};
        return message;
    }

    // Has to come before settings, whose initialiser asks it for a path.
    TempFolder folder;
    std::unique_ptr<SettingsStore> settings = SettingsStore::Load(folder.Path("settings.json"));
    ManualScheduler scheduler;
    Inbox inbox;
    std::vector<FakeRun*> runs;
    QStringList opened;
    bool bridgeExists = true;
    bool launchFails = false;
    // Declared last and so destroyed first, while the settings, the scheduler, the inbox and the
    // fields its callbacks read still exist.
    std::unique_ptr<WhatsAppStore> store;
};

} // namespace

TEST_F(ChatStore, StartsWhenCompleteAndRestartsWithAGrowingDelay)
{
    FakeRun& first = Connected();
    EXPECT_TRUE(first.Arguments.isEmpty());
    EXPECT_EQ(store->State(), State::Connected);

    std::vector<double> delays;
    // None of these runs reaches connected before it exits, so the wait doubles each time: 2, 4,
    // then 8 seconds.
    for (int exit = 0; exit < 3; ++exit) {
        runs.back()->Exit(1);
        EXPECT_EQ(store->State(), State::Reconnecting);
        ASSERT_TRUE(scheduler.Pending());
        delays.push_back(scheduler.Pending()->Delay.count());
        // Comparing the count before and after shows that the action itself launched the new run.
        const std::size_t before = runs.size();
        scheduler.Pending()->Action();
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_EQ(store->State(), State::Connecting);
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8}));

    // A connection resets the wait: the next exit gives 2 seconds again, not 16.
    runs.back()->Say(R"({"type":"state","state":"connected","phone":"+4915100"})");
    runs.back()->Exit(1);
    EXPECT_EQ(scheduler.Pending()->Delay, 2s);

    // At quit the pending restart is dropped.
    const auto restart = scheduler.calls.back();
    store->Stop();
    EXPECT_TRUE(restart->Cancelled);
}

TEST_F(ChatStore, FollowsTheStatesOfARun)
{
    FakeRun& run = Connected();
    LogCapture log;
    // Why the bridge went down is logged with the state, as when it was shipped without its client.
    run.Say(R"({"type":"state","state":"disconnected","detail":"the chat service's client is not installed"})");
    EXPECT_TRUE(log.Contains("whatsapp: disconnected (the chat service's client is not installed)"));
    EXPECT_EQ(store->State(), State::Reconnecting);
    // The process is still alive after a "disconnected" line, so no restart is scheduled; that
    // takes an exit.
    EXPECT_FALSE(scheduler.Pending());
    run.Say(R"({"type":"state","state":"banned","detail":"code 4 until tomorrow"})");
    EXPECT_EQ(store->State(), State::Banned);
    EXPECT_EQ(store->Detail(), "code 4 until tomorrow");
    EXPECT_TRUE(store->IsBlocked());
    // A ban outlasts the run: its exit neither schedules a restart nor replaces the state.
    run.Exit(0);
    EXPECT_FALSE(scheduler.Pending());
    EXPECT_EQ(store->State(), State::Banned);

    store->Retry();
    EXPECT_EQ(store->State(), State::Connecting);
    // This line carries no detail, so the text checked below has to come from the store.
    runs.back()->Say(R"({"type":"state","state":"replaced"})");
    EXPECT_EQ(store->State(), State::Failed);
    EXPECT_FALSE(store->Detail().isEmpty());
}

TEST_F(ChatStore, LinksByQrCodeAndStoresThePhone)
{
    // With no phone stored, Start launches nothing and waits for Link.
    Configure(false, true, std::nullopt);
    store->Start(*settings);
    EXPECT_EQ(store->State(), State::NotLinked);
    EXPECT_TRUE(runs.empty());

    store->Link();
    ASSERT_EQ(runs.size(), 1u);
    FakeRun& run = *runs.back();
    EXPECT_EQ(run.Arguments, QStringList{"--pair"});
    // Created after Link, so that it counts just the changes caused by the three lines that
    // follow.
    SignalCount changes(store.get(), &WhatsAppStore::Changed);
    run.Say(R"({"type":"state","state":"pairing","protocol":2})");
    run.Say(R"({"type":"qr","code":"2@abc","timeout":60})");
    run.Say(R"({"type":"qr","code":"2@def","timeout":20})");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(store->PairingCode(), "2@def");
    // Connection changes during pairing must not end the Linking state. It takes the detail
    // "paired" to move on to Connecting.
    run.Say(R"({"type":"state","state":"disconnected"})");
    run.Say(R"({"type":"state","state":"connecting"})");
    EXPECT_EQ(store->State(), State::Linking);
    run.Say(R"({"type":"state","state":"connecting","detail":"paired"})");
    EXPECT_EQ(store->State(), State::Connecting);
    run.Say(R"({"type":"state","state":"connected","phone":"+4915100","pushName":"Ana"})");
    EXPECT_EQ(store->State(), State::Connected);
    EXPECT_FALSE(store->IsLinking());
    // The phone comes from the "connected" line, and Enabled, false at the start, is switched on
    // with it.
    EXPECT_EQ(Stored().LinkedPhone, "+4915100");
    EXPECT_TRUE(Stored().Enabled);
}

TEST_F(ChatStore, IgnoresTheLinesOfARunItStopped)
{
    Configure(true, true, std::nullopt);
    store->Start(*settings);
    store->Link();
    FakeRun& linking = *runs.back();
    linking.Say(R"({"type":"qr","code":"2@abc","timeout":60})");
    // Cancelling takes effect at once and doesn't wait for the run to exit.
    store->CancelLinking();
    EXPECT_TRUE(linking.StopAsked);
    EXPECT_EQ(store->State(), State::NotLinked);

    // A linking bridge reads nothing until it is paired; it goes on showing codes until it is ended.
    linking.Say(R"({"type":"qr","code":"2@late","timeout":20})");
    EXPECT_EQ(store->State(), State::NotLinked);
    // The exit of a cancelled run must not look like a crash, which would schedule a restart.
    linking.Exit(-1);
    EXPECT_EQ(store->State(), State::NotLinked);
    EXPECT_FALSE(scheduler.Pending());
}

TEST_F(ChatStore, HearsAnUnlinkedRunUntilANewerRunStarts)
{
    FakeRun& run = Connected();
    // The run is sent the logout and not stopped, since it still has to carry it out. The settings
    // and the inbox are cleared straight away, without waiting for an answer.
    store->Unlink();
    EXPECT_EQ(run.Written.back(), R"({"cmd":"logout"})");
    EXPECT_FALSE(run.StopAsked);
    EXPECT_EQ(store->State(), State::NotLinked);
    EXPECT_FALSE(Stored().LinkedPhone);
    EXPECT_FALSE(Stored().Enabled);
    EXPECT_EQ(inbox.Dismissed, 1);

    // The second dismissal proves that the unlinked run is still listened to.
    run.Say(R"({"type":"state","state":"loggedOut"})");
    EXPECT_EQ(inbox.Dismissed, 2);

    store->Link();
    FakeRun& linking = *runs.back();
    // Now that a newer run exists, the old one's lines and its exit must leave the Linking state
    // and the new bridge alone.
    run.Say(R"({"type":"state","state":"connecting"})");
    run.Exit(0);
    EXPECT_EQ(store->State(), State::Linking);
    EXPECT_TRUE(store->HasBridge());
    linking.Say(R"({"type":"qr","code":"2@new","timeout":60})");
    EXPECT_EQ(store->PairingCode(), "2@new");
}

TEST_F(ChatStore, UnlinksWithAOneOffRunWhenNoneIsRunning)
{
    // A linked phone with the feature off gives Idle, not NotLinked, and no run. Unlink therefore
    // has to launch one of its own to log out.
    Configure(false, true, "+4915100");
    store->Start(*settings);
    EXPECT_EQ(store->State(), State::Idle);
    store->Unlink();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.back()->Arguments, QStringList{"--logout"});
    EXPECT_EQ(store->State(), State::NotLinked);
    runs.back()->Exit(0);
    EXPECT_FALSE(scheduler.Pending());
}

TEST_F(ChatStore, SendsRequestsThatCompleteWithTheirResult)
{
    FakeRun& run = Connected();
    std::vector<WhatsAppSendResult> results;
    const auto record = [&](WhatsAppSendResult result) { results.push_back(result); };

    // Requests are numbered r1, r2, r3 in the order they are made. The sender goes into the group
    // request alone, although both targets have one.
    store->Send("hi", Target(true), record);
    store->SendVoice("/t/v.ogg", {1, 2}, 3, Target(), record);
    store->SendFile("/t/f.png", Target(), record);
    ASSERT_EQ(run.Written.size(), 3);
    EXPECT_EQ(run.Written[0], R"({"cmd":"send","text":"hi","id":"r1","chat":"123@g.us","ids":["MSG1"],)"
                              R"("sender":"49@s.whatsapp.net"})");
    EXPECT_EQ(run.Written[1], R"({"cmd":"sendVoice","path":"/t/v.ogg","levels":[1,2],"seconds":3,"id":"r2",)"
                              R"("chat":"123@g.us","ids":["MSG1"]})");

    LogCapture log;
    // The answers arrive out of order and are matched by id, so the results follow the answers:
    // r2, r1, r3.
    run.Say(R"({"type":"result","id":"r2","ok":false,"reason":"offline","error":"x"})");
    run.Say(R"({"type":"result","id":"r1","ok":true})");
    run.Say(R"({"type":"result","id":"r3","ok":false,"error":"boom"})");
    // r3 has been answered already, so a second answer must not call its callback again.
    run.Say(R"({"type":"result","id":"r3","ok":true})");
    EXPECT_EQ(results,
              (std::vector{WhatsAppSendResult::Offline, WhatsAppSendResult::Sent, WhatsAppSendResult::Failed}));
    EXPECT_TRUE(log.Contains("whatsapp: send failed (error)"));
    EXPECT_TRUE(log.Contains("whatsapp: send failed (offline)"));

    // No answer within the time-out fails the request; a stop fails what is still waiting as offline.
    results.clear();
    store->Send("a", Target(), record);
    // The pending call is the time-out of request "a". Firing it gives Failed, so the stop
    // afterwards finds just "b" waiting.
    scheduler.Pending()->Action();
    store->Send("b", Target(), record);
    store->StopBridge();
    EXPECT_EQ(results, (std::vector{WhatsAppSendResult::Failed, WhatsAppSendResult::Offline}));
}

TEST_F(ChatStore, ARequestWhileNotConnectedIsOfflineAtOnce)
{
    FakeRun& run = Connected();
    run.Say(R"({"type":"state","state":"disconnected"})");
    std::optional<WhatsAppSendResult> result;
    // The callback runs before Send returns, and nothing is written to the bridge even though its
    // process is alive.
    store->Send("hi", Target(), [&](WhatsAppSendResult r) { result = r; });
    EXPECT_EQ(result, WhatsAppSendResult::Offline);
    EXPECT_TRUE(run.Written.isEmpty());
}

TEST_F(ChatStore, HandsMessagesOnByTheFilters)
{
    FakeRun& run = Connected();
    // The blank sender name falls back to the phone, not to the chat name "Ana". The text is
    // trimmed, the empty avatar path means no photo, the future time becomes now, and being
    // archived doesn't hold the message back.
    run.Say(R"({"type":"message","id":"A","chat":"49@s","chatName":"Ana","isGroup":false,"sender":"49@s",)"
            R"("senderName":"","phone":"+49","text":" hi ","kind":"text","ts":1900000000,"muted":false,)"
            R"("archived":true,"avatarPath":"","audioPath":"/s/audio/x.ogg","seconds":4,"waveform":[1,9]})");
    // Muted, so it is the one message of these four that isn't presented.
    run.Say(R"({"type":"message","id":"B","chat":"m@s","isGroup":false,"muted":true,"kind":"text"})");
    run.Say(R"({"type":"message","id":"C","chat":"g@g.us","chatName":"Team","isGroup":true,"sender":"5@s",)"
            R"("senderName":"Bo","kind":"image","imagePath":"/s/photos/p.jpg","ts":1700000000})");
    run.Say(R"({"type":"message","id":"D","chat":"49@s","kind":"text","text":"again"})");
    ASSERT_EQ(inbox.Presented.size(), 3u);

    const MessageArrival& first = inbox.Presented[0];
    EXPECT_EQ(first.Message.Text, "hi");
    EXPECT_EQ(first.Sender.Name, "+49");
    EXPECT_FALSE(first.Sender.PhotoPath);
    EXPECT_EQ(first.Message.Date, Instant(std::chrono::seconds(1'800'000'000)));
    EXPECT_EQ(first.Message.Audio, (MessageAudio{"/s/audio/x.ogg", 4s, {1, 9}}));
    EXPECT_FALSE(first.Message.GroupName);

    const MessageArrival& group = inbox.Presented[1];
    EXPECT_EQ(group.Message.GroupName, "Team");
    EXPECT_EQ(group.Message.ImagePath, "/s/photos/p.jpg");
    EXPECT_EQ(group.Message.WhatsApp, (WhatsAppMessageReference{"g@g.us", "5@s", "C"}));
    EXPECT_EQ(group.Message.Text, "");
    // Unread messages are counted per chat: A and D share 49@s and give 2, and the group message
    // between them doesn't add to it.
    EXPECT_EQ(inbox.Presented[2].UnreadCount, 2);

    // Listed ids mark single messages, and an unknown one is passed over. An empty list, as in the
    // next line, marks the whole conversation under its chat id with "wa:" in front.
    run.Say(R"({"type":"read","chat":"49@s","ids":["D","unknown"]})");
    EXPECT_EQ(inbox.MessagesRead, std::vector{inbox.Presented[2].Message.Id});
    run.Say(R"({"type":"read","chat":"g@g.us","ids":[]})");
    EXPECT_EQ(inbox.ConversationsRead, QStringList{"wa:g@g.us"});

    // The filter applies to the next message, with no restart of the bridge.
    settings->Edit<WhatsAppSettings>(WhatsAppSettings::Key, [](WhatsAppSettings& s) { s.ShowsGroups = false; });
    run.Say(R"({"type":"message","id":"E","chat":"g@g.us","isGroup":true,"kind":"text"})");
    EXPECT_EQ(inbox.Presented.size(), 3u);

    // A time far beyond any date is taken as now, not wrapped round into the past.
    run.Say(R"({"type":"message","id":"F","chat":"49@s","kind":"text","ts":9000000000000000000})");
    ASSERT_EQ(inbox.Presented.size(), 4u);
    EXPECT_EQ(inbox.Presented.back().Message.Date, Instant(std::chrono::seconds(1'800'000'000)));
}

TEST_F(ChatStore, OpensTheConversationInTheChatApplication)
{
    IncomingMessage message = Target(true);
    message.Handle = "+49 151";
    // A group opens just the application, even with a handle. A direct chat uses the digits of the
    // handle, "+49 151" becoming 49151, and without a handle the application is opened again.
    store->Open(message);
    message.IsGroup = false;
    store->Open(message);
    message.Handle.clear();
    store->Open(message);
    EXPECT_EQ(opened, (QStringList{"whatsapp:", "whatsapp://send?phone=49151", "whatsapp:"}));
}

TEST_F(ChatStore, ReportsAMissingBridgeAndAFailedStart)
{
    bridgeExists = false;
    Configure(true, true, "+49");
    store->Start(*settings);
    EXPECT_EQ(store->State(), State::BridgeMissing);

    bridgeExists = true;
    launchFails = true;
    LogCapture log;
    // Retry looks for the bridge afresh and gets as far as the launch. The exception thrown there
    // ends as a state and a log line and doesn't reach the caller.
    store->Retry();
    EXPECT_EQ(store->State(), State::Failed);
    EXPECT_TRUE(log.Contains("whatsapp: bridge didn't start: runtime_error: no such file"));
}

TEST_F(ChatStore, TurningTheFeatureOffStopsTheBridge)
{
    FakeRun& run = Connected();
    Configure(false, true, "+4915100");
    // The store may react to the edit after Configure has returned, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return run.StopAsked; }));
    EXPECT_EQ(store->State(), State::Idle);
    EXPECT_GE(inbox.Dismissed, 1);
    // An exit that the store asked for isn't followed by a restart.
    run.Exit(0);
    EXPECT_FALSE(scheduler.Pending());
}

} // namespace VorleQuib
