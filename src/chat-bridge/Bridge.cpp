#include "chat-bridge/Bridge.h"

#include "VorleQuib.Core/Data/AppDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <filesystem>
#include <thread>

namespace VorleQuib::ChatBridge {

namespace {

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

/// Creates the folder and its missing parents, each owner-only where the system has permission bits.
std::optional<std::string> CreateOwnerOnly(const QString& folder)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::absolute(fs::path(folder.toStdU16String()));
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = path; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        if (!fs::create_directory(*at, error) && error)
            return error.message();
        fs::permissions(*at, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    if (!fs::is_directory(path, error))
        return "mkdir " + folder.toStdString() + ": not a directory";
    return std::nullopt;
}

} // namespace

std::string SafeName(std::string_view key)
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(key.data(), qsizetype(key.size())), QCryptographicHash::Sha256);
    return digest.first(12).toHex().toStdString();
}

Bridge::Bridge(Options options, QString storeDir, std::shared_ptr<EventWriter> out,
               std::unique_ptr<SessionStore> store)
    : options_(std::move(options)), storeDir_(std::move(storeDir)), out_(std::move(out)),
      store_(std::move(store))
{
}

Bridge::~Bridge() = default;

void Bridge::SetClient(std::unique_ptr<ChatClient> client)
{
    client_ = std::move(client);
}

void Bridge::Cancel()
{
    {
        std::lock_guard guard(contextLock_);
        cancelled_ = true;
    }
    contextChanged_.notify_all();
}

bool Bridge::WaitFor(Clock::duration duration)
{
    std::unique_lock guard(contextLock_);
    return contextChanged_.wait_for(guard, duration, [this] { return cancelled_; });
}

void Bridge::WaitUntilCancelled()
{
    std::unique_lock guard(contextLock_);
    contextChanged_.wait(guard, [this] { return cancelled_; });
}

std::optional<int> Bridge::ExitCode()
{
    std::lock_guard guard(contextLock_);
    return exitCode_;
}

Deadline Bridge::Within(Clock::duration duration, Deadline outer)
{
    const auto limit = Clock::now() + duration;
    return outer ? std::min(*outer, limit) : limit;
}

template <class Work>
void Bridge::StartTask(Work work)
{
    // A task holds the bridge, so what it touches lives as long as it runs; the process may end before it does.
    std::thread([self = shared_from_this(), work = std::move(work)]() mutable { work(*self); }).detach();
}

void Bridge::Handle(const ChatEvent& event)
{
    using namespace ChatEvents;
    std::visit(
        Overloaded{
            [&](const Connected&) { EmitConnected(); },
            [&](const ConnectFailure& failure) { out_->State("disconnected", failure.Reason); },
            [&](const Disconnected&) { out_->State("disconnected"); },
            [&](const KeepAliveTimeout&) { out_->State("disconnected", "keepalive"); },
            [&](const ClientOutdated&) { out_->State("outdated"); },
            [&](const LoggedOut&) {
                out_->State("loggedOut", "unlinked from the phone");
                StartTask([](Bridge& bridge) { bridge.ExitSoon(0); });
            },
            [&](const StreamReplaced&) {
                out_->State("replaced");
                StartTask([](Bridge& bridge) { bridge.ExitSoon(0); });
            },
            [&](const TemporaryBan& ban) { out_->State("banned", ban.Description); },
            [&](const Receipt& receipt) {
                if (!receipt.FromOwnUser || (receipt.Type != "read" && receipt.Type != "read-self"))
                    return;
                const auto chat = Jid::Parse(receipt.Chat);
                if (!chat)
                    return;
                Json ids{Json::Array{}};
                for (const std::string& id : receipt.Ids)
                    ids.Append(id);
                out_->Emit({{"type", "read"}, {"chat", Canonical(*chat).ToString()}, {"ids", ids}});
            },
            [&](const ChatMarked& marked) {
                const auto chat = Jid::Parse(marked.Chat);
                if (marked.FromFullSync || !marked.Read || !chat)
                    return;
                out_->Emit(
                    {{"type", "read"}, {"chat", Canonical(*chat).ToString()}, {"ids", Json(Json::Array{})}});
            },
            [&](const Message& message) {
                StartTask([received = message.Received](Bridge& bridge) { bridge.HandleMessage(received); });
            },
        },
        event);
}

void Bridge::EmitConnected()
{
    const auto own = store_->OwnJid();
    out_->Emit({{"type", "state"},
                {"state", "connected"},
                {"phone", own ? "+" + own->User : std::string()},
                {"pushName", store_->PushName()},
                {"protocol", ProtocolVersion}});
}

void Bridge::ExitSoon(int code)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        std::lock_guard guard(contextLock_);
        exitCode_ = code;
        cancelled_ = true;
    }
    contextChanged_.notify_all();
}

bool Bridge::RunPairing()
{
    if (auto failure = client_->OpenQrChannel()) {
        out_->State("error", "pairing: " + failure->Text);
        return false;
    }
    if (auto failure = client_->Connect()) {
        out_->State("error", "connect: " + failure->Text);
        return false;
    }
    out_->State("pairing");
    while (const auto item = client_->NextQrItem()) {
        if (item->Event == "code") {
            out_->Emit({{"type", "qr"},
                        {"code", item->Code},
                        {"timeout", static_cast<std::int64_t>(std::max(0.0, item->TimeoutSeconds))}});
        } else if (item->Event == "success") {
            out_->State("connecting", "paired");
            return true;
        } else if (item->Event == "timeout") {
            out_->State("pairingTimeout");
            return false;
        } else if (item->Event == "err-client-outdated") {
            out_->State("outdated");
            return false;
        } else {
            out_->State("pairingFailed", item->Error.empty() ? item->Event : item->Event + ": " + item->Error);
            return false;
        }
    }
    return false;
}

void Bridge::RunLogout()
{
    if (store_->OwnJid()) {
        if (!client_->Connect())
            client_->Logout(std::nullopt);
        try {
            store_->DeleteDevice();
        } catch (const DatabaseError&) {
        }
    }
    out_->State("loggedOut");
    Cancel();
}

void Bridge::ReadCommands(const std::function<std::optional<std::string>()>& readLine)
{
    while (const auto line = readLine()) {
        const auto command = Command::Parse(*line);
        if (!command)
            continue;
        if (command->Cmd == "quit")
            break;
        if (command->Cmd == "logout") {
            client_->Logout(Within(std::chrono::seconds(10)));
            try {
                store_->DeleteDevice();
            } catch (const DatabaseError&) {
            }
            out_->State("loggedOut");
            break;
        }
        if (command->Cmd == "send" || command->Cmd == "sendFile" || command->Cmd == "sendVoice")
            StartTask([command = *command](Bridge& bridge) { bridge.RunSend(command); });
        else if (command->Cmd == "markRead")
            StartTask([command = *command](Bridge& bridge) { bridge.MarkRead(command); });
    }
    Cancel();
}

int RunBridge(const std::vector<std::string>& arguments, const BridgeStreams& streams,
              const ChatClientFactory& makeClient, const StopHandler& whenStoppable)
{
    const auto parsed = ParseOptions(arguments);
    if (const auto* rejected = std::get_if<OptionsRejected>(&parsed)) {
        streams.WriteError((rejected->Message.empty() ? "" : rejected->Message + "\n") + Usage());
        return rejected->ExitCode;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.PrintProtocolVersion) {
        streams.WriteOutput(std::to_string(ProtocolVersion) + "\n");
        return 0;
    }

    auto out = std::make_shared<EventWriter>(streams.WriteOutput);
    if (options.Store.empty()) {
        out->State("error", "missing --store");
        return 64;
    }
    const QString storeDir = QString::fromStdString(options.Store);
    if (const auto failure = CreateOwnerOnly(storeDir)) {
        out->State("error", "store: " + *failure);
        return 73;
    }

    std::unique_ptr<SessionStore> store;
    try {
        store = SessionStore::Open(QDir(storeDir).filePath("session.db"));
    } catch (const std::exception& error) {
        out->State("error", "session: " + std::string(error.what()));
        return 1;
    }

    auto bridge = std::make_shared<Bridge>(options, storeDir, out, std::move(store));
    bridge->PruneCaches();

    std::optional<Jid> own;
    try {
        own = bridge->Store().OwnJid();
    } catch (const std::exception& error) {
        out->State("error", "session: " + std::string(error.what()));
        return 1;
    }
    // The client runs only where the service is needed: not for an unlinked device that is not to be linked.
    if (!own && !options.Pair) {
        out->State("loggedOut");
        return 0;
    }
    if (options.Logout && !own) {
        out->State("loggedOut");
        return 0;
    }
    bridge->SetClient(makeClient(bridge->Store(), options));

    if (options.Logout) {
        bridge->RunLogout();
        return 0;
    }
    std::weak_ptr<Bridge> weak = bridge;
    bridge->Client().SetEventHandler([weak](const ChatEvent& event) {
        if (auto alive = weak.lock())
            alive->Handle(event);
    });
    if (own) {
        out->State("connecting");
        if (const auto failure = bridge->Client().Connect())
            out->State("disconnected", failure->Text);
    } else if (!bridge->RunPairing()) {
        bridge->Client().Disconnect();
        return 2;
    }

    std::thread([bridge, readLine = streams.ReadLine] { bridge->ReadCommands(readLine); }).detach();
    if (whenStoppable)
        whenStoppable([weak] {
            if (auto alive = weak.lock())
                alive->Cancel();
        });
    bridge->WaitUntilCancelled();
    if (const auto code = bridge->ExitCode())
        return *code;
    bridge->Client().Disconnect();
    return 0;
}

} // namespace VorleQuib::ChatBridge
