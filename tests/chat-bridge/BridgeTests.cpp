#include "ScriptedChatClient.h"

#include "chat-bridge/VoiceContainers.h"

#include "support/LoopbackServer.h"
#include "support/Support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

using namespace VorleQuib;
using namespace VorleQuib::ChatBridge;
using namespace VorleQuib::ChatBridge::Testing;
using namespace std::chrono_literals;

namespace {

std::string State(const Json& line)
{
    return std::string(line["state"].AsString().value_or(""));
}

/// Permission bits exist on Linux only; Windows files have the user's default access.
bool IsOwnersAlone(const QString& path)
{
#ifdef _WIN32
    Q_UNUSED(path);
    return true;
#else
    return (QFileInfo(path).permissions() & 0x0077) == 0;
#endif
}

std::vector<std::string> States(const std::vector<Json>& lines)
{
    std::vector<std::string> states;
    for (const Json& line : lines)
        states.push_back(line["type"].AsString() == "state"
                             ? State(line)
                             : std::string(line["type"].AsString().value_or("")));
    return states;
}

std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ChatMessage Text(std::string id, std::string text, std::int64_t age = 0)
{
    ChatMessage message;
    message.Id = std::move(id);
    message.Chat = "15557654321@s.whatsapp.net";
    message.Sender = "15557654321:4@s.whatsapp.net";
    message.PushName = "Bo";
    message.Timestamp = UnixNow() - age;
    message.Body = Json::Object{{"conversation", std::move(text)}};
    return message;
}

/// A linked run, connected, with its first lines read.
struct LinkedRun {
    BridgeRun Run;

    explicit LinkedRun(std::vector<std::string> flags = {}) : Run(std::move(flags))
    {
        Run.Link();
        Run.Start();
        Run.Lines(1);
    }

    /// The next line of `type` after the ones already seen.
    Json Next(std::string_view type, std::size_t& seen)
    {
        for (;;) {
            const auto lines = Run.Lines(seen + 1);
            if (lines.size() <= seen)
                return Json();
            if (lines[seen++]["type"].AsString() == type)
                return lines[seen - 1];
        }
    }
};

QByteArray OggNote(int packets)
{
    OpusStream stream;
    stream.PreSkip = 312;
    for (int i = 0; i < packets; ++i)
        stream.Packets.push_back({QByteArray("\xFC\x01\x02", 3), 960});
    return WriteOggOpus(stream);
}

} // namespace

TEST(ChatBridgeStart, EndsWithTheCodeOfWhatIsMissingAndStartsNoClientWithoutADevice)
{
    std::string output;
    const BridgeStreams streams{[] { return std::nullopt; }, [&](std::string_view text) { output += text; },
                                [](std::string_view) {}};
    bool made = false;
    const auto factory = [&](SessionStore&, const Options&) {
        made = true;
        return std::unique_ptr<ChatClient>(new ScriptedChatClient);
    };
    EXPECT_EQ(RunBridge({}, streams, factory), 64);
    EXPECT_EQ(output,
              "{\"detail\":\"missing --store\",\"protocol\":2,\"state\":\"error\",\"type\":\"state\"}\n");

    QTemporaryDir folder;
    QFile file(folder.filePath("taken"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    output.clear();
    EXPECT_EQ(RunBridge({"--store", file.fileName().toStdString() + "/inner"}, streams, factory), 73);
    EXPECT_TRUE(output.starts_with("{\"detail\":\"store: ")) << output;

    const QString fresh = folder.filePath("a/b");
    for (const char* flag : {"--keep-ogg", "--logout"}) {
        output.clear();
        EXPECT_EQ(RunBridge({"--store", fresh.toStdString(), flag}, streams, factory), 0);
        EXPECT_EQ(output, "{\"protocol\":2,\"state\":\"loggedOut\",\"type\":\"state\"}\n");
    }
    EXPECT_TRUE(QFile::exists(fresh + "/session.db"));
    EXPECT_TRUE(IsOwnersAlone(fresh)) << "the folder";
    EXPECT_TRUE(IsOwnersAlone(fresh + "/session.db")) << "the keys";
    EXPECT_FALSE(made);

    output.clear();
    EXPECT_EQ(RunBridge({"--protocol-version"}, streams, factory), 0);
    EXPECT_EQ(output, "2\n");
}

TEST(ChatBridgeStart, OpensAStorePathWithUriCharactersAsThePlainPath)
{
    QTemporaryDir folder;
#ifdef _WIN32
    const QString odd = folder.filePath("a#b%20c"); // "?" cannot stand in a Windows file name
#else
    const QString odd = folder.filePath("a#b%20?c");
#endif
    const BridgeStreams streams{[] { return std::nullopt; }, [](std::string_view) {}, [](std::string_view) {}};
    EXPECT_EQ(RunBridge({"--store", odd.toStdString()}, streams, nullptr), 0);
    EXPECT_TRUE(QFile::exists(odd + "/session.db"));
}

TEST(ChatBridgeStart, PrunesCacheFilesPastTheirAge)
{
    BridgeRun run;
    const auto age = [&](const QString& name, std::chrono::hours hours) {
        QDir().mkpath(QFileInfo(run.Store() + "/" + name).path());
        QFile file(run.Store() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hours.count()),
                         QFileDevice::FileModificationTime);
    };
    age("photos/old.img", 25h);
    age("photos/new.img", 23h);
    age("audio/old.caf", 25h);
    age("avatars/old.jpg", 24h * 8);
    age("avatars/kept.jpg", 24h * 3);
    run.Start();
    EXPECT_EQ(run.Exit(), 0);
    for (const char* gone : {"photos/old.img", "audio/old.caf", "avatars/old.jpg"})
        EXPECT_FALSE(QFile::exists(run.Store() + "/" + gone)) << gone;
    for (const char* kept : {"photos/new.img", "avatars/kept.jpg"})
        EXPECT_TRUE(QFile::exists(run.Store() + "/" + kept)) << kept;
}

TEST(ChatBridgePairing, PassesEachCodeOnAndEndsAsLinkingEnds)
{
    const struct {
        std::vector<QrItem> Items;
        ChatDone QrFailure;
        ChatDone ConnectFailure;
        std::vector<std::string> Lines;
        std::string LastDetail;
        int Code;
    } cases[] = {
        {{{"code", "c1", 20.9}, {"code", "c2", 20}, {"timeout"}},
         {},
         {},
         {"pairing", "qr", "qr", "pairingTimeout"},
         "",
         2},
        {{{"err-client-outdated"}}, {}, {}, {"pairing", "outdated"}, "", 2},
        {{{"err-unexpected", "", 0, "stream closed"}},
         {},
         {},
         {"pairing", "pairingFailed"},
         "err-unexpected: stream closed",
         2},
        {{}, ChatFailure{"no socket"}, {}, {"error"}, "pairing: no socket", 2},
        {{}, {}, ChatFailure{"refused"}, {"error"}, "connect: refused", 2},
        {{{"code", "c1", 20}, {"success"}}, {}, {}, {"pairing", "qr", "connecting"}, "paired", 0},
    };
    for (const auto& c : cases) {
        BridgeRun run({"--pair"});
        run.Client().QrItems.assign(c.Items.begin(), c.Items.end());
        run.Client().QrResult = c.QrFailure;
        run.Client().ConnectResult = c.ConnectFailure;
        run.Start();
        const auto lines = run.Lines(c.Lines.size());
        EXPECT_EQ(States(lines), c.Lines) << c.LastDetail;
        EXPECT_EQ(lines.back()["detail"].AsString().value_or(""), c.LastDetail);
        if (c.Lines.size() > 1 && c.Lines[1] == "qr") {
            EXPECT_EQ(lines[1]["code"].AsString(), "c1");
            EXPECT_EQ(lines[1]["timeout"].AsInteger(), 20);
        }
        run.Write(R"({"cmd":"quit"})");
        EXPECT_EQ(run.Exit(), c.Code) << c.LastDetail;
    }
}

TEST(ChatBridgePairing, ALinkedDeviceConnectsOnTheNextRunWithoutLinking)
{
    auto client = std::make_shared<ScriptedChatClient>();
    BridgeRun first({"--pair"}, client);
    client->QrItems = {{"code", "c1", 60}, {"success"}};
    first.Start();
    first.Lines(3);
    client->Raise(ChatEvents::Connected{});
    const auto lines = first.Lines(4);
    EXPECT_EQ(States(lines), (std::vector<std::string>{"pairing", "qr", "connecting", "connected"}));
    EXPECT_EQ(lines[3]["phone"].AsString(), "+15551234567");
    first.Write(R"({"cmd":"quit"})");
    ASSERT_EQ(first.Exit(), 0);

    // The same store folder, started the same way.
    BridgeRun second({"--pair"}, std::make_shared<ScriptedChatClient>());
    for (const QString name : {"/session.db", "/session.db-wal", "/session.db-shm"})
        QFile::copy(first.Store() + name, second.Store() + name);
    second.Start();
    EXPECT_EQ(States(second.Lines(1)), std::vector<std::string>{"connecting"});
    second.CloseInput();
    EXPECT_EQ(second.Exit(), 0);
}

TEST(ChatBridgeConnection, KeepsRunningAfterAFailedConnectUntilQuitOrTheEndOfInput)
{
    auto client = std::make_shared<ScriptedChatClient>();
    client->ConnectResult = ChatFailure{"dial tcp: connection refused"};
    BridgeRun run({}, client);
    run.Link();
    run.Start();
    const auto lines = run.Lines(2);
    EXPECT_EQ(States(lines), (std::vector<std::string>{"connecting", "disconnected"}));
    EXPECT_EQ(lines[1]["detail"].AsString(), "dial tcp: connection refused");
    EXPECT_FALSE(run.Exit(1s));
    run.CloseInput();
    EXPECT_EQ(run.Exit(), 0);
}

TEST(ChatBridgeConnection, ReportsTheLibrarysEventsAsStateAndReadLines)
{
    LinkedRun linked;
    auto& client = linked.Run.Client();
    using namespace ChatEvents;
    client.Raise(Connected{});
    client.Raise(ConnectFailure{"405 client outdated"});
    client.Raise(Disconnected{});
    client.Raise(KeepAliveTimeout{});
    client.Raise(TemporaryBan{"code 101, expires in 3600s"});
    client.Raise(Receipt{"15557654321:2@s.whatsapp.net", true, "read", {"A", "B"}});
    client.Raise(Receipt{"15557654321@s.whatsapp.net", true, "delivered", {"C"}});
    client.Raise(Receipt{"15557654321@s.whatsapp.net", false, "read", {"D"}});
    client.Raise(ChatMarked{"15557654321@s.whatsapp.net", false, false});
    client.Raise(ChatMarked{"15557654321@s.whatsapp.net", true, true});
    client.Raise(ChatMarked{"15557654321@s.whatsapp.net", true, false});
    client.Raise(ClientOutdated{});

    const auto lines = linked.Run.Lines(9);
    EXPECT_EQ(States(lines),
              (std::vector<std::string>{"connecting", "connected", "disconnected", "disconnected",
                                        "disconnected", "banned", "read", "read", "outdated"}));
    EXPECT_EQ(
        linked.Run.RawLines()[1],
        "{\"phone\":\"+15551234567\",\"protocol\":2,\"pushName\":\"Ana\",\"state\":\"connected\",\"type\":"
        "\"state\"}\n");
    EXPECT_EQ(lines[2]["detail"].AsString(), "405 client outdated");
    EXPECT_TRUE(lines[3]["detail"].IsNull());
    EXPECT_EQ(lines[4]["detail"].AsString(), "keepalive");
    EXPECT_EQ(lines[6], Json::Parse(R"({"type":"read","chat":"15557654321@s.whatsapp.net","ids":["A","B"]})"));
    EXPECT_EQ(lines[7], Json::Parse(R"({"type":"read","chat":"15557654321@s.whatsapp.net","ids":[]})"));
    EXPECT_FALSE(lines[6].Find("protocol"));
}

TEST(ChatBridgeConnection, AnInterruptEndsTheRunAsQuitDoesDisconnectingFirst)
{
    LinkedRun linked;
    const auto stop = linked.Run.Stopper();
    ASSERT_TRUE(stop);
    EXPECT_FALSE(linked.Run.Exit(0s));
    stop();
    EXPECT_EQ(linked.Run.Exit(), 0);
    EXPECT_TRUE(linked.Run.Client().Disconnected());
    EXPECT_EQ(States(linked.Run.Lines()), std::vector<std::string>{"connecting"});
}

TEST(ChatBridgeConnection, EndsShortlyAfterTheDeviceIsUnlinkedOrReplaced)
{
    for (const ChatEvent& event :
         {ChatEvent(ChatEvents::LoggedOut{}), ChatEvent(ChatEvents::StreamReplaced{})}) {
        LinkedRun linked;
        const auto raised = ChatBridge::Clock::now();
        linked.Run.Client().Raise(event);
        EXPECT_EQ(linked.Run.Exit(), 0);
        EXPECT_GE(ChatBridge::Clock::now() - raised, 300ms);
        const auto lines = linked.Run.Lines(2);
        const bool unlinked = std::holds_alternative<ChatEvents::LoggedOut>(event);
        EXPECT_EQ(State(lines[1]), unlinked ? "loggedOut" : "replaced");
        EXPECT_EQ(lines[1]["detail"].AsString().value_or(""), unlinked ? "unlinked from the phone" : "");
    }
}

TEST(ChatBridgeConnection, LogsOutOnTheCommandAndForgetsTheDevice)
{
    LinkedRun linked;
    linked.Run.Write("not json");
    linked.Run.Write(R"({"cmd":"dance"})");
    linked.Run.Write(R"({"cmd":"logout"})");
    EXPECT_EQ(linked.Run.Exit(), 0);
    EXPECT_TRUE(linked.Run.Client().LoggedOut());
    EXPECT_EQ(States(linked.Run.Lines(2)), (std::vector<std::string>{"connecting", "loggedOut"}));
    EXPECT_FALSE(SessionStore::Open(linked.Run.Store() + "/session.db")->OwnJid());
}

TEST(ChatBridgeConnection, TheLogoutRunUnlinksALinkedDevice)
{
    BridgeRun run({"--logout"});
    run.Link();
    run.Start();
    EXPECT_EQ(run.Exit(), 0);
    EXPECT_TRUE(run.Client().LoggedOut());
    EXPECT_EQ(States(run.Lines(1)), std::vector<std::string>{"loggedOut"});
    EXPECT_FALSE(SessionStore::Open(run.Store() + "/session.db")->OwnJid());
}

TEST(ChatBridgeSending, SpacesSendsAndAnswersEachWithAResult)
{
    LinkedRun linked;
    auto& client = linked.Run.Client();
    client.SendTakes = 100ms;
    linked.Run.Write(
        R"({"cmd":"send","text":"one","id":"r1","chat":"15557654321@s.whatsapp.net","ids":["M1"]})");
    linked.Run.Write(R"({"cmd":"send","text":"two","id":"r2","chat":"15557654321@s.whatsapp.net",)"
                     R"("ids":["M2"],"sender":"15557654321@s.whatsapp.net"})");
    std::size_t seen = 1;
    const Json first = linked.Next("result", seen);
    const Json second = linked.Next("result", seen);
    EXPECT_TRUE(first["ok"].AsBool().value_or(false));
    EXPECT_TRUE(second["ok"].AsBool().value_or(false));
    EXPECT_FALSE(first.Find("error"));

    const auto sent = client.SentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_GE(sent[1].At - sent[0].At, 1500ms + 100ms);
    ASSERT_TRUE(client.WaitForReceipts(2));
    const auto marked = client.MarkedRead();
    EXPECT_EQ(marked[0].Chat, "15557654321@s.whatsapp.net");
    EXPECT_EQ(marked[0].Ids.size() + marked[1].Ids.size(), 2u);
}

TEST(ChatBridgeSending, FailsWithTheReasonAndSendsNothing)
{
    QTemporaryDir files;
    const struct {
        std::string Line;
        ChatDone SendFailure;
        std::string Error;
        bool Offline;
    } cases[] = {
        {R"({"cmd":"send","text":"  \t","id":"r1","chat":"1@s.whatsapp.net"})", {}, "empty message", false},
        {R"({"cmd":"send","text":"hi","id":"r2","chat":"a@b@c"})", {}, "chat: ", false},
        {R"({"cmd":"send","text":"hi","id":"r3","chat":"1@s.whatsapp.net","ids":["X"]})",
         ChatFailure{"websocket not connected", true}, "websocket not connected", true},
        {R"({"cmd":"sendFile","path":")" + files.path().toStdString() +
             R"(","id":"r4","chat":"1@s.whatsapp.net"})",
         {},
         "folders can't be sent",
         false},
        {R"({"cmd":"sendVoice","path":")" + files.filePath("none.ogg").toStdString() +
             R"(","id":"r5","chat":"1@s.whatsapp.net"})",
         {},
         "stat ",
         false},
    };
    for (const auto& c : cases) {
        LinkedRun linked;
        linked.Run.Client().SendResult = c.SendFailure;
        linked.Run.Write(c.Line);
        std::size_t seen = 1;
        const Json result = linked.Next("result", seen);
        EXPECT_FALSE(result["ok"].AsBool().value_or(true)) << c.Line;
        EXPECT_TRUE(std::string(result["error"].AsString().value_or("")).starts_with(c.Error)) << c.Line;
        EXPECT_EQ(result["reason"].AsString().value_or(""), c.Offline ? "offline" : "") << c.Line;
        EXPECT_TRUE(linked.Run.Client().SentMessages().empty());
        EXPECT_TRUE(linked.Run.Client().MarkedRead().empty()) << "a failed reply marks nothing read";
    }
}

TEST(ChatBridgeSending, AnswersACommandWithoutIdAndWaitsAfterAFailedSend)
{
    LinkedRun linked;
    // The failure comes after this moment; the moment the test reads its result may be much later.
    const auto failedAfter = ChatBridge::Clock::now();
    linked.Run.Write(R"({"cmd":"send","text":" ","chat":"1@s.whatsapp.net"})");
    std::size_t seen = 1;
    const Json failed = linked.Next("result", seen);
    EXPECT_EQ(failed["id"].AsString(), "");
    linked.Run.Write(R"({"cmd":"send","text":"now","id":"r2","chat":"1@s.whatsapp.net"})");
    linked.Next("result", seen);
    ASSERT_EQ(linked.Run.Client().SentMessages().size(), 1u);
    EXPECT_GE(linked.Run.Client().SentMessages()[0].At - failedAfter, 1400ms);
    EXPECT_EQ(linked.Run.Client().SentMessages()[0].Message, Json::Parse(R"({"conversation":"now"})"));
}

TEST(ChatBridgeSending, SendsPhotosAsImagesOtherFilesAsDocumentsAndNotesAsOgg)
{
    QTemporaryDir files;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return files.filePath(name).toStdString();
    };
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    OpusStream note;
    note.PreSkip = 312;
    for (int i = 0; i < 150; ++i)
        note.Packets.push_back({QByteArray("\xFC\x05", 2), 960});
    const std::string photo = write("HOLIDAY.PNG", png);
    const std::string gif = write("dance.gif", "GIF89a....");
    const std::string caf = write("note.caf", WriteCaf(note));
    const std::string mp4 = write("note.m4a", QByteArray("\0\0\0\x18"
                                                         "ftypM4A \0\0\0\0",
                                                         16));

    LinkedRun linked;
    const std::string chat = R"(,"chat":"15557654321@s.whatsapp.net"})";
    linked.Run.Write(R"({"cmd":"sendFile","id":"f1","path":")" + photo + "\"" + chat);
    linked.Run.Write(R"({"cmd":"sendFile","id":"f2","path":")" + gif + "\"" + chat);
    linked.Run.Write(R"({"cmd":"sendVoice","id":"v1","seconds":99,"levels":[10,200,-5],"path":")" + caf + "\"" +
                     chat);
    linked.Run.Write(R"({"cmd":"sendVoice","id":"v2","seconds":0,"path":")" + mp4 + "\"" + chat);
    std::map<std::string, Json> results;
    std::size_t seen = 1;
    for (int i = 0; i < 4; ++i) {
        const Json result = linked.Next("result", seen);
        results[std::string(result["id"].AsString().value_or(""))] = result;
    }
    EXPECT_EQ(results["v2"]["error"].AsString(), "recording too short");

    const auto sent = linked.Run.Client().SentMessages();
    ASSERT_EQ(sent.size(), 3u);
    std::map<std::string, Json> byKind;
    for (const auto& message : sent)
        byKind[message.Message.Members().front().Name] = message.Message.Members().front().Value;
    EXPECT_EQ(byKind["imageMessage"]["mimetype"].AsString(), "image/png");
    EXPECT_EQ(byKind["documentMessage"]["mimetype"].AsString(), "image/gif");
    EXPECT_EQ(byKind["documentMessage"]["fileName"].AsString(), "dance.gif");
    const Json& voice = byKind["audioMessage"];
    EXPECT_EQ(voice["mimetype"].AsString(), "audio/ogg; codecs=opus");
    EXPECT_EQ(voice["seconds"].AsInteger(), 3) << "the length comes from the recording";
    EXPECT_EQ(voice["ptt"].AsBool(), true);
    const QByteArray waveform = QByteArray::fromBase64(QByteArray(voice["waveform"].AsString()->data()));
    ASSERT_EQ(waveform.size(), 64);
    EXPECT_EQ(waveform.count(char(10)), 22);
    EXPECT_EQ(waveform.count(char(100)), 21);
    EXPECT_EQ(waveform.count(char(0)), 21);

    const auto uploads = linked.Run.Client().Uploads();
    const auto ogg =
        std::find_if(uploads.begin(), uploads.end(), [](const QByteArray& b) { return b.startsWith("OggS"); });
    ASSERT_NE(ogg, uploads.end());
    const auto back = ReadOggOpus(*ogg);
    ASSERT_TRUE(std::holds_alternative<OpusStream>(back));
    EXPECT_EQ(std::get<OpusStream>(back).Packets.size(), 150u);
}

TEST(ChatBridgeSending, RefusesATooLargeRecordingBeforeReadingIt)
{
    QTemporaryDir files;
    QFile huge(files.filePath("huge.ogg"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(100 * 1024 * 1024 + 1));
    huge.close();
    LinkedRun linked;
    linked.Run.Write(R"({"cmd":"sendVoice","id":"v","chat":"1@s.whatsapp.net","path":")" +
                     huge.fileName().toStdString() + "\"}");
    std::size_t seen = 1;
    EXPECT_EQ(linked.Next("result", seen)["error"].AsString(), "recording too large");
}

TEST(ChatBridgeMessages, AnnouncesFreshMessagesOfOthersOnly)
{
    LinkedRun linked;
    auto& client = linked.Run.Client();
    ChatMessage own = Text("own", "mine");
    own.FromMe = true;
    ChatMessage edit = Text("edit", "fixed");
    edit.IsEdit = true;
    ChatMessage status = Text("status", "story");
    status.Chat = "status@broadcast";
    ChatMessage reaction = Text("reaction", "");
    reaction.Body = Json::Object{{"reactionMessage", Json::Object{{"text", "👍"}}}};
    for (const ChatMessage& dropped : {own, edit, status, reaction, Text("stale", "late", 181)})
        client.Raise(ChatEvents::Message{dropped});
    client.Raise(ChatEvents::Message{Text("fresh", "hello", 179)});

    std::size_t seen = 1;
    const Json line = linked.Next("message", seen);
    EXPECT_EQ(line["id"].AsString(), "fresh");
    EXPECT_EQ(line, Json::Parse(R"({"type":"message","id":"fresh","chat":"15557654321@s.whatsapp.net",)"
                                R"("chatName":"Bo","isGroup":false,"sender":"15557654321@s.whatsapp.net",)"
                                R"("senderName":"Bo","phone":"+15557654321","text":"hello","kind":"text",)"
                                R"("fileName":"","ts":)" +
                                std::to_string(line["ts"].AsInteger().value_or(0)) +
                                R"(,"muted":false,"archived":false,"avatarPath":""})"));
    linked.Run.Write(R"({"cmd":"quit"})");
    EXPECT_EQ(linked.Run.Exit(), 0);
    EXPECT_EQ(linked.Run.Lines().size(), 2u);
}

TEST(ChatBridgeMessages, DescribesEachKind)
{
    const struct {
        const char* Body;
        const char* Kind;
        const char* Text;
        const char* FileName;
    } cases[] = {
        {R"({"extendedTextMessage":{"text":"see https://x"}})", "text", "see https://x", ""},
        {R"({"imageMessage":{}})", "image", "", ""},
        {R"({"videoMessage":{"gifPlayback":true,"caption":"lol"}})", "gif", "lol", ""},
        {R"({"ptvMessage":{}})", "video", "", ""},
        {R"({"audioMessage":{"ptt":true}})", "voice", "", ""},
        {R"({"audioMessage":{}})", "audio", "", ""},
        {R"({"documentWithCaptionMessage":{"message":{"documentMessage":{"caption":"c","fileName":"a.pdf"}}}})",
         "document", "c", "a.pdf"},
        {R"({"contactMessage":{"displayName":"Cy"}})", "contact", "", "Cy"},
        {R"({"locationMessage":{"name":"Park"}})", "location", "Park", ""},
        {R"({"pollCreationMessageV3":{"name":"Lunch?"}})", "poll", "Lunch?", ""},
    };
    for (const auto& c : cases) {
        const auto content = Describe(Json::Parse(c.Body));
        ASSERT_TRUE(content) << c.Body;
        EXPECT_EQ(content->Kind, c.Kind) << c.Body;
        EXPECT_EQ(content->Text, c.Text) << c.Body;
        EXPECT_EQ(content->FileName, c.FileName) << c.Body;
    }
    EXPECT_FALSE(Describe(Json::Parse(R"({"conversation":""})")));
    EXPECT_FALSE(Describe(Json::Parse(R"({"protocolMessage":{}})")));
}

TEST(ChatBridgeMessages, NamesSendersAndGroupsFromTheStoreAndTheService)
{
    LinkedRun linked;
    {
        auto store = SessionStore::Open(linked.Run.Store() + "/session.db");
        store->SetHiddenPhone("8888", "15550001111@s.whatsapp.net");
        store->SetContact(*Jid::Parse("15550001111@s.whatsapp.net"), {"  ", "Dee", "", ""});
        store->SetChat(*Jid::Parse("123-456@g.us"), {UnixNow() + 3600, true});
    }
    auto& client = linked.Run.Client();
    client.Subjects["123-456@g.us"] = "Climbers";
    ChatMessage group = Text("g1", "hi all");
    group.Chat = "123-456@g.us";
    group.Sender = "8888:2@lid";
    group.IsGroup = true;
    client.Raise(ChatEvents::Message{group});
    ChatMessage unknown = Text("u1", "who?");
    unknown.PushName = " ";
    client.Raise(ChatEvents::Message{unknown});

    std::size_t seen = 1;
    std::map<std::string, Json> lines;
    const auto next = [&] {
        const Json line = linked.Next("message", seen);
        lines[std::string(line["id"].AsString().value_or(""))] = line;
    };
    next();
    next();
    // Once the first has its name: two messages handled side by side may each ask.
    group.Id = "g2";
    client.Raise(ChatEvents::Message{group});
    next();
    EXPECT_EQ(lines["g1"]["sender"].AsString(), "15550001111@s.whatsapp.net");
    EXPECT_EQ(lines["g1"]["phone"].AsString(), "+15550001111");
    EXPECT_EQ(lines["g1"]["senderName"].AsString(), "Dee");
    EXPECT_EQ(lines["g1"]["chatName"].AsString(), "Climbers");
    EXPECT_EQ(lines["g1"]["muted"].AsBool(), true);
    EXPECT_EQ(lines["g1"]["archived"].AsBool(), true);
    EXPECT_EQ(lines["u1"]["senderName"].AsString(), "+15557654321");
    EXPECT_EQ(client.SubjectQueries(), 1) << "a group's name is asked for once an hour";
}

TEST(ChatBridgeMessages, AnAskThatFailsBesideOneThatHadTheNameKeepsTheName)
{
    // Two messages of a group handled side by side: the first ask fails only once the second has the name.
    struct SlowFirstAsk : ScriptedChatClient {
        ChatOutcome<std::string> GroupSubject(const Jid& group, Deadline deadline) override
        {
            if (asks++ == 0) {
                release.Wait();
                return ChatFailure{"context deadline exceeded"};
            }
            return ScriptedChatClient::GroupSubject(group, deadline);
        }
        std::atomic<int> asks = 0;
        ThreadSignal release;
    };
    auto client = std::make_shared<SlowFirstAsk>();
    client->Subjects["123-456@g.us"] = "Climbers";
    BridgeRun run({}, client);
    run.Link();
    run.Start();
    run.Lines(1);
    const auto raise = [&](std::string id) {
        ChatMessage group = Text(std::move(id), "hi all");
        group.Chat = "123-456@g.us";
        group.IsGroup = true;
        client->Raise(ChatEvents::Message{group});
    };
    const auto chatName = [&](std::size_t count, std::string_view id) {
        for (const Json& line : run.Lines(count))
            if (line["id"].AsString() == id)
                return std::string(line["chatName"].AsString().value_or(""));
        return std::string("<no line>");
    };

    raise("g1");
    ASSERT_TRUE(WaitUntil([&] { return client->asks == 1; }));
    raise("g2");
    EXPECT_EQ(chatName(2, "g2"), "Climbers");
    client->release.Give();
    EXPECT_EQ(chatName(3, "g1"), "Climbers") << "the failed ask takes the name that the other had meanwhile";
    raise("g3");
    EXPECT_EQ(chatName(4, "g3"), "Climbers") << "and does not undo it for the hour";
    EXPECT_EQ(client->asks, 2);
}

TEST(ChatBridgeMessages, CachesPhotosNotesAndPicturesUnderHashedNames)
{
    LoopbackServer pictures;
    pictures.Answer("/bo.jpg", {200, "JPEGDATA", "image/jpeg"});
    pictures.Answer("/gone.jpg", {404, "", "text/plain"});
    auto client = std::make_shared<ScriptedChatClient>();
    client->Downloads["https://m/photo"] = QByteArray("PHOTO");
    client->Downloads["https://m/big"] = QByteArray(13 * 1024 * 1024, 'x');
    client->Downloads["https://m/note"] = OggNote(100);
    client->Downloads["https://m/webm"] = QByteArray("webm");
    client->Pictures["15557654321@s.whatsapp.net"] =
        std::optional<ProfilePicture>(ProfilePicture{pictures.Url("/bo.jpg").toString().toStdString(), "p1"});
    client->Pictures["15550009999@s.whatsapp.net"] =
        std::optional<ProfilePicture>(ProfilePicture{pictures.Url("/gone.jpg").toString().toStdString(), "p2"});
    client->Pictures["15550008888@s.whatsapp.net"] =
        std::optional<ProfilePicture>(ProfilePicture{"file:///etc/passwd", "p3"});
    BridgeRun run({}, client);
    run.Link();
    run.Start();
    run.Lines(1);

    const auto message = [&](std::string id, const char* body,
                             std::string sender = "15557654321@s.whatsapp.net") {
        ChatMessage m = Text(std::move(id), "");
        m.Sender = sender;
        m.Body = Json::Parse(body);
        client->Raise(ChatEvents::Message{m});
    };
    const std::string thumbnail = QByteArray("THUMB").toBase64().toStdString();
    message("p1", R"({"imageMessage":{"url":"https://m/photo","fileLength":5}})");
    message("p2", (R"({"imageMessage":{"url":"https://m/photo","fileLength":13631488,"jpegThumbnail":")" +
                   thumbnail + "\"}}")
                      .c_str());
    message("p3", (R"({"imageMessage":{"url":"https://m/big","fileLength":1000,"jpegThumbnail":")" + thumbnail +
                   "\"}}")
                      .c_str());
    message("p4", R"({"imageMessage":{"url":"https://m/none","fileLength":5}})", "15550009999@s.whatsapp.net");
    message("v1", R"({"audioMessage":{"url":"https://m/note","fileLength":500,"seconds":2,"ptt":true,)"
                  R"("mimetype":"audio/ogg; codecs=opus","waveform":"AAr/"}})");
    message("a1", R"({"audioMessage":{"url":"https://m/webm","fileLength":4,"mimetype":"audio/webm"}})",
            "15550008888@s.whatsapp.net");

    std::map<std::string, Json> lines;
    for (const Json& line : run.Lines(7))
        if (line["type"].AsString() == "message")
            lines[std::string(line["id"].AsString().value_or(""))] = line;
    ASSERT_EQ(lines.size(), 6u);
    const auto file = [](const Json& line, std::string_view key) {
        QFile read(QString::fromUtf8(line[key].AsString().value_or("").data()));
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("<none>");
    };
    const QString photos = run.Store() + "/photos/";
    EXPECT_EQ(lines["p1"]["imagePath"].AsString(),
              (photos + QString::fromStdString(SafeName("p1")) + ".img").toStdString());
    EXPECT_EQ(file(lines["p1"], "imagePath"), "PHOTO");
    EXPECT_EQ(file(lines["p2"], "imagePath"), "THUMB") << "stated past 12 MiB";
    EXPECT_EQ(file(lines["p3"], "imagePath"), "THUMB") << "really past 12 MiB";
    EXPECT_EQ(lines["p4"]["imagePath"].AsString(), "") << "neither photo nor thumbnail";
    EXPECT_TRUE(lines["p4"].Find("imagePath"));
    EXPECT_TRUE(std::ranges::all_of(client->DownloadLimits(), [](qint64 limit) { return limit <= 16 << 20; }));

    EXPECT_TRUE(
        std::string(lines["v1"]["audioPath"].AsString().value_or("")).ends_with(SafeName("v1") + ".caf"));
    EXPECT_TRUE(file(lines["v1"], "audioPath").startsWith("caff"));
    EXPECT_EQ(lines["v1"]["seconds"].AsInteger(), 2);
    EXPECT_EQ(lines["v1"]["waveform"], Json::Parse("[0,10,255]"));
    EXPECT_FALSE(lines["a1"].Find("audioPath"));
    EXPECT_EQ(lines["a1"]["seconds"].AsInteger(), 0);
    EXPECT_FALSE(lines["a1"].Find("waveform"));

    EXPECT_EQ(file(lines["v1"], "avatarPath"), "JPEGDATA");
    EXPECT_TRUE(std::string(lines["v1"]["avatarPath"].AsString().value_or(""))
                    .ends_with(SafeName("15557654321@s.whatsapp.net-p1") + ".jpg"));
    EXPECT_EQ(lines["p4"]["avatarPath"].AsString(), "") << "a 404";
    EXPECT_EQ(lines["a1"]["avatarPath"].AsString(), "") << "only the web's addresses are fetched";

    // Once one has the answer, it is kept for six hours.
    const int queries = client->PictureQueries();
    const int fetched = pictures.Count("/bo.jpg");
    message("t2", R"({"conversation":"again"})");
    message("t3", R"({"conversation":"again"})", "15550009999@s.whatsapp.net");
    for (const Json& line : run.Lines(9)) {
        if (line["id"].AsString() == "t2") {
            EXPECT_EQ(line["avatarPath"], lines["v1"]["avatarPath"]);
        }
    }
    EXPECT_EQ(client->PictureQueries(), queries);
    EXPECT_EQ(pictures.Count("/bo.jpg"), fetched);
}

TEST(ChatBridgeMessages, OneSendersMessagesSideBySideFetchItsPictureOnceAndAllCarryIt)
{
    // A slow picture server keeps the first message's fetch going while the others are handled.
    LoopbackServer pictures;
    pictures.Answer("/bo.jpg", {200, "JPEGDATA", "image/jpeg", {}, Milliseconds(400)});
    auto client = std::make_shared<ScriptedChatClient>();
    client->Pictures["15557654321@s.whatsapp.net"] =
        std::optional<ProfilePicture>(ProfilePicture{pictures.Url("/bo.jpg").toString().toStdString(), "p1"});
    BridgeRun run({}, client);
    run.Link();
    run.Start();
    run.Lines(1);
    for (const char* id : {"m1", "m2", "m3"})
        client->Raise(ChatEvents::Message{Text(id, "hello")});
    std::vector<Json> lines = run.Lines(4);
    lines.erase(lines.begin());
    for (const Json& line : lines) {
        const QString path = QString::fromUtf8(line["avatarPath"].AsString().value_or("").data());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << line.Write();
        EXPECT_EQ(file.readAll(), "JPEGDATA");
    }
    EXPECT_EQ(client->PictureQueries(), 1);
    EXPECT_EQ(pictures.Count("/bo.jpg"), 1);
}

TEST(ChatBridgeMessages, KeepsOggNotesAsTheyCameWhenAsked)
{
    auto client = std::make_shared<ScriptedChatClient>();
    const QByteArray note = OggNote(60);
    client->Downloads["https://m/note"] = note;
    BridgeRun run({"--keep-ogg"}, client);
    run.Link();
    run.Start();
    run.Lines(1);
    ChatMessage voice = Text("v", "");
    voice.Body = Json::Parse(
        R"({"audioMessage":{"url":"https://m/note","fileLength":9,"ptt":true,"mimetype":"audio/ogg"}})");
    client->Raise(ChatEvents::Message{voice});
    const Json line = run.Lines(2)[1];
    QFile file(QString::fromUtf8(line["audioPath"].AsString().value_or("").data()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << line.Write();
    EXPECT_EQ(file.readAll(), note);
    EXPECT_TRUE(file.fileName().endsWith(".ogg"));
    EXPECT_TRUE(IsOwnersAlone(file.fileName()));
}

TEST(ChatBridgeSafeNames, AreTheFirst24HexDigitsOfTheDigest)
{
    // SHA-256 of "abc" begins ba7816bf8f01cfea414140de.
    EXPECT_EQ(SafeName("abc"), "ba7816bf8f01cfea414140de");
    EXPECT_EQ(SafeName("../../etc"), SafeName("../../etc"));
    EXPECT_EQ(SafeName("../../etc").size(), 24u);
}
