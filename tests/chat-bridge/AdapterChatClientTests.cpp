#include "chat-bridge/AdapterChatClient.h"
#include "chat-bridge/SessionStore.h"

#include "VorleQuib.Core/Basics/HandOver.h"

#include "support/Support.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::ChatBridge;

namespace {

/// What the tests hand to the server's thread, through a lock that the data race checker sees.
HandOver& Calls()
{
    static HandOver& calls = *new HandOver;
    return calls;
}

/// A loopback server that takes each connection and drops it at once, counting them. It runs on a thread of its
/// own, as the client's calls block the test's.
class DroppingServer {
public:
    DroppingServer()
    {
        context_.moveToThread(&thread_);
        thread_.start();
        RunThereAndWait<&Calls>(context_, [this] {
            auto* server = new QTcpServer(&context_);
            server->listen(QHostAddress::LocalHost);
            port_ = server->serverPort();
            QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
                while (QTcpSocket* socket = server->nextPendingConnection()) {
                    ++connections;
                    socket->abort();
                    socket->deleteLater();
                }
            });
        });
    }
    ~DroppingServer()
    {
        RunThereAndWait<&Calls>(context_, [this] { qDeleteAll(context_.children()); });
        thread_.quit();
        thread_.wait();
    }
    std::string Address() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws/chat"; }

    std::atomic<int> connections = 0;

private:
    QThread thread_;
    QObject context_;
    quint16 port_ = 0;
};

/// The shipped adapter, spoken to by the bridge's client, with the events it delivers.
struct Client {
    explicit Client(SessionStore& store, const std::string& address)
    {
        const QFileInfo runtime(ShippedProgram("WhatsApp/client/node"));
        auto setup = AdapterChatClient::Installed(QFileInfo(ShippedProgram("WhatsApp/Telvaris")).path(),
                                                  runtime.fileName(), Options{});
        EXPECT_TRUE(setup) << "the client is not shipped beside the bridge";
        setup->Address = address;
        client = std::make_unique<AdapterChatClient>(store, std::move(*setup));
        client->SetEventHandler([this](const ChatEvent& event) {
            std::lock_guard guard(lock);
            events.push_back(event.index());
        });
    }
    /// The failure's text, empty when the connect succeeded.
    std::string Connect()
    {
        const auto failure = client->Connect();
        return failure ? failure->Text : std::string();
    }
    int Count(std::size_t index)
    {
        std::lock_guard guard(lock);
        return int(std::count(events.begin(), events.end(), index));
    }

    std::unique_ptr<AdapterChatClient> client;
    std::mutex lock;
    std::vector<std::size_t> events;
};

constexpr std::size_t DisconnectedEvent = 2;

/// An adapter that connects at once and answers "send" only while connected. Its first run ends by itself after
/// its first send, as one that crashes does.
constexpr char ScriptedAdapter[] = R"(
const fs = require('fs');
const path = require('path');
const runs = path.join(__dirname, 'runs');
const run = fs.existsSync(runs) ? Number(fs.readFileSync(runs, 'utf8')) + 1 : 1;
fs.writeFileSync(runs, String(run));
let connected = false;
let pending = '';
const write = (line, then) => process.stdout.write(JSON.stringify(line) + '\n', then);
process.stdin.setEncoding('utf8');
process.stdin.on('data', chunk => {
    pending += chunk;
    for (let end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const request = JSON.parse(pending.slice(0, end));
        pending = pending.slice(end + 1);
        if (request.op === 'connect') {
            connected = true;
            write({ reply: request.id, ok: true, value: null });
        } else if (request.op === 'send' && !connected) {
            write({ reply: request.id, ok: false, offline: true, error: 'the device is not linked' });
        } else {
            write({ reply: request.id, ok: true, value: null }, () => {
                if (run === 1 && request.op === 'send')
                    process.exit(3);
            });
        }
    }
});
process.stdin.on('end', () => process.exit(0));
)";

std::string FailureOf(const ChatDone& done)
{
    return done ? (done->Offline ? "offline: " : "") + done->Text : std::string();
}

} // namespace

TEST(AdapterChatClient, KeepsTheNewDevicesKeysAndReconnectsUntilDisconnected)
{
    TempFolder folder;
    auto store = SessionStore::Open(folder.Path("session.db"));
    DroppingServer server;
    Client run(*store, server.Address());
    ASSERT_EQ(run.Connect(), "");
    ASSERT_TRUE(WaitUntil([&] { return server.connections >= 2 && run.Count(DisconnectedEvent) >= 2; }));

    const auto credentials = store->Credentials();
    ASSERT_TRUE(credentials);
    EXPECT_NE(credentials->find("noiseKey"), std::string::npos);
    EXPECT_EQ(store->OwnJid(), std::nullopt);

    // Calls while the connection is down fail as offline, in the adapter's words.
    const auto sent =
        run.client->Send(*Jid::Parse("15551234567@s.whatsapp.net"), Json(Json::Object{{"conversation", "hi"}}),
                         ChatBridge::Clock::now() + 10s);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->Offline);
    EXPECT_EQ(sent->Text, "the device is not linked");

    run.client->Disconnect();
    const int made = server.connections;
    RunPendingEvents();
    EXPECT_FALSE(WaitUntil([&] { return server.connections > made; }, 3s));
    const auto afterEnd = run.client->GroupSubject(*Jid::Parse("1-2@g.us"), ChatBridge::Clock::now() + 5s);
    // A call after the end starts the adapter anew, which is not connected.
    ASSERT_TRUE(std::holds_alternative<ChatFailure>(afterEnd));
    EXPECT_TRUE(std::get<ChatFailure>(afterEnd).Offline);

    // The next run connects with the stored keys and keeps them.
    Client next(*store, server.Address());
    ASSERT_EQ(next.Connect(), "");
    ASSERT_TRUE(WaitUntil([&] { return next.Count(DisconnectedEvent) >= 1; }));
    EXPECT_EQ(store->Credentials(), credentials);
}

TEST(AdapterChatClient, LinkingEndsOnTheFirstFailureWithTheLibrarysText)
{
    TempFolder folder;
    auto store = SessionStore::Open(folder.Path("session.db"));
    DroppingServer server;
    Client run(*store, server.Address());
    ASSERT_EQ(run.client->OpenQrChannel(), std::nullopt);
    ASSERT_EQ(run.Connect(), "");
    const auto item = run.client->NextQrItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Event, "err-unexpected");
    EXPECT_FALSE(item->Error.empty());
    EXPECT_EQ(run.client->NextQrItem(), std::nullopt);
    // Linking is tried once a run: the adapter does not connect again.
    const int made = server.connections;
    EXPECT_FALSE(WaitUntil([&] { return server.connections > made; }, 2500ms));
}

TEST(AdapterChatClient, AnAdapterThatIsNotThereFailsAsOffline)
{
    TempFolder folder;
    auto store = SessionStore::Open(folder.Path("session.db"));
    AdapterChatClient client(*store, AdapterSetup{folder.Path("missing-node"), folder.Path("missing.mjs")});
    const auto connected = client.Connect();
    ASSERT_TRUE(connected);
    EXPECT_TRUE(connected->Offline);
    EXPECT_EQ(AdapterChatClient::Installed(folder.Path(), "node", Options{}), std::nullopt);
}

TEST(AdapterChatClient, AnAdapterStartedAfterACrashConnectsAsTheOneBefore)
{
    TempFolder folder;
    auto store = SessionStore::Open(folder.Path("session.db"));
    auto setup =
        AdapterChatClient::Installed(QFileInfo(ShippedProgram("WhatsApp/Telvaris")).path(),
                                     QFileInfo(ShippedProgram("WhatsApp/client/node")).fileName(), Options{});
    ASSERT_TRUE(setup) << "the client is not shipped beside the bridge";
    setup->Script = folder.Write("adapter.cjs", ScriptedAdapter);
    AdapterChatClient client(*store, std::move(*setup));
    std::atomic<int> disconnects = 0;
    client.SetEventHandler([&](const ChatEvent& event) {
        if (std::holds_alternative<ChatEvents::Disconnected>(event))
            ++disconnects;
    });
    const Jid chat = *Jid::Parse("15551234567@s.whatsapp.net");
    const Json hello(Json::Object{{"conversation", "hi"}});

    ASSERT_EQ(FailureOf(client.Connect()), "");
    EXPECT_EQ(FailureOf(client.Send(chat, hello, ChatBridge::Clock::now() + 10s)), "");
    ASSERT_TRUE(WaitUntil([&] { return disconnects == 1; }));

    // The next call starts another adapter, which is connected before the call goes to it.
    EXPECT_EQ(FailureOf(client.Send(chat, hello, ChatBridge::Clock::now() + 10s)), "");

    // After a disconnect the bridge chose, an adapter started anew stays unconnected.
    client.Disconnect();
    EXPECT_EQ(FailureOf(client.Send(chat, hello, ChatBridge::Clock::now() + 10s)),
              "offline: the device is not linked");
}
