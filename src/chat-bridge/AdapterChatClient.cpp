#include "chat-bridge/AdapterChatClient.h"

#include "chat-bridge/SessionStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace VorleQuib::ChatBridge {

namespace {

/// The longest line the adapter writes: a download at its largest, in base64, with its fields.
constexpr qsizetype MaxAdapterLine = 32 * 1024 * 1024;
/// How long the adapter may take to answer a call that states no limit of its own.
constexpr auto AnswerLimit = std::chrono::seconds(30);

const ChatFailure NotRunning{"the chat client is not running", true};

std::string TextOf(const Json& value, std::string_view key)
{
    return std::string(value[key].AsString().value_or(""));
}

Json Strings(const std::vector<std::string>& texts)
{
    Json::Array items;
    for (const auto& text : texts)
        items.emplace_back(text);
    return Json(std::move(items));
}

std::vector<std::string> StringsOf(const Json& value)
{
    std::vector<std::string> texts;
    for (const Json& item : value.Items())
        if (const auto text = item.AsString())
            texts.emplace_back(*text);
    return texts;
}

std::optional<ChatEvent> EventOf(const Json& line)
{
    const auto name = line["event"].AsString().value_or("");
    using namespace ChatEvents;
    if (name == "connected")
        return Connected{};
    if (name == "connectFailure")
        return ConnectFailure{TextOf(line, "reason")};
    if (name == "disconnected")
        return Disconnected{};
    if (name == "keepAliveTimeout")
        return KeepAliveTimeout{};
    if (name == "outdated")
        return ClientOutdated{};
    if (name == "loggedOut")
        return LoggedOut{};
    if (name == "replaced")
        return StreamReplaced{};
    if (name == "banned")
        return TemporaryBan{TextOf(line, "description")};
    if (name == "receipt")
        return Receipt{TextOf(line, "chat"), line["fromOwnUser"].AsBool().value_or(false), TextOf(line, "type"),
                       StringsOf(line["ids"])};
    if (name == "chatMarked")
        return ChatMarked{TextOf(line, "chat"), line["read"].AsBool().value_or(false), false};
    if (name == "message") {
        ChatMessage message;
        message.Id = TextOf(line, "id");
        message.Chat = TextOf(line, "chat");
        message.Sender = TextOf(line, "sender");
        message.FromMe = line["fromMe"].AsBool().value_or(false);
        message.IsGroup = line["isGroup"].AsBool().value_or(false);
        message.IsEdit = line["isEdit"].AsBool().value_or(false);
        message.PushName = TextOf(line, "pushName");
        message.Timestamp = line["timestamp"].AsInteger().value_or(0);
        message.Body = line["body"];
        return Message{std::move(message)};
    }
    return std::nullopt;
}

std::optional<QrItem> QrItemOf(const Json& line)
{
    const auto name = line["event"].AsString().value_or("");
    if (name == "qr")
        return QrItem{"code", TextOf(line, "code"), line["timeout"].AsDouble().value_or(0), ""};
    if (name == "paired")
        return QrItem{"success", "", 0, ""};
    if (name == "pairingEnded")
        return QrItem{TextOf(line, "name"), "", 0, TextOf(line, "error")};
    return std::nullopt;
}

/// The failure of a call whose answer carries no value, if it failed.
ChatDone DoneOf(const ChatOutcome<Json>& outcome)
{
    if (const auto* failure = std::get_if<ChatFailure>(&outcome))
        return *failure;
    return std::nullopt;
}

std::string UserOf(std::string_view jid)
{
    const auto parsed = Jid::Parse(jid);
    return parsed ? parsed->User : std::string();
}

} // namespace

AdapterChatClient::AdapterChatClient(SessionStore& store, AdapterSetup setup)
    : store_(store), setup_(std::move(setup)), thread_(std::make_unique<QThread>())
{
    thread_->setObjectName("VorleQuib chat client");
    context_ = new QObject;
    context_->moveToThread(thread_.get());
    thread_->start();
    deliverer_ = std::thread([this] { DeliverEvents(); });
}

AdapterChatClient::~AdapterChatClient()
{
    Stop();
    QMetaObject::invokeMethod(
        context_, [context = context_] { delete context; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    {
        std::lock_guard guard(lock_);
        closing_ = true;
    }
    changed_.notify_all();
    deliverer_.join();
}

std::optional<AdapterSetup> AdapterChatClient::Installed(const QString& folder, const QString& runtimeName,
                                                         const Options& options)
{
    const QDir client(QDir(folder).filePath("client"));
    const QString runtime = client.filePath(runtimeName);
    const QString script = client.filePath("telvaris-client.mjs");
    if (!QFileInfo(runtime).isExecutable() || !QFileInfo::exists(script))
        return std::nullopt;
    return AdapterSetup{runtime, script, DescribeDevice(options.AppVersion), options.Verbose, {}};
}

void AdapterChatClient::SetEventHandler(std::function<void(const ChatEvent&)> handler)
{
    std::lock_guard guard(lock_);
    handler_ = std::move(handler);
}

std::optional<ChatFailure> AdapterChatClient::EnsureStarted(bool connecting)
{
    // Calls on several tasks start one adapter between them.
    std::lock_guard starting(startLock_);
    {
        std::lock_guard guard(lock_);
        if (running_)
            return std::nullopt;
    }
    QString failure;
    QMetaObject::invokeMethod(
        context_,
        [this, &failure] {
            process_ = new QProcess(context_);
            // The adapter's log lines are read through a pipe of ours: a runtime handed some other kind of
            // stream may fail to open it.
            QObject::connect(process_, &QProcess::readyReadStandardError, context_,
                             [this, process = process_] { ReadLog(process); });
            QObject::connect(process_, &QProcess::readyReadStandardOutput, context_, [this] { ReadOutput(); });
            QObject::connect(process_, &QProcess::finished, context_, [this] { Ended(); });
            QObject::connect(process_, &QProcess::errorOccurred, context_,
                             [this](QProcess::ProcessError error) {
                                 if (error == QProcess::Crashed)
                                     Ended();
                             });
            QStringList arguments{setup_.Script};
            if (setup_.Verbose)
                arguments << "--verbose";
            process_->start(setup_.Runtime, arguments);
            if (!process_->waitForStarted(10000)) {
                failure = process_->errorString();
                delete process_;
                process_ = nullptr;
            }
        },
        Qt::BlockingQueuedConnection);
    if (!failure.isEmpty())
        return ChatFailure{"the chat client did not start: " + failure.toStdString(), true};
    bool reconnect = false;
    {
        std::lock_guard guard(lock_);
        running_ = true;
        qrClosed_ = false;
        qrItems_.clear();
        reconnect = connected_ && !connecting;
    }
    // An adapter that crashed took its connection with it; calls made while the start lock is held wait until
    // this one is connected again.
    if (reconnect)
        return DoneOf(Request(ConnectRequest(), Clock::now() + AnswerLimit));
    return std::nullopt;
}

void AdapterChatClient::Stop()
{
    QMetaObject::invokeMethod(
        context_,
        [this] {
            if (!process_)
                return;
            QProcess* process = process_;
            process_ = nullptr;
            // The adapter ends when its input does; it is ended by force only when it does not.
            process->closeWriteChannel();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(1000);
            }
            delete process;
        },
        Qt::BlockingQueuedConnection);
    FailCalls();
}

void AdapterChatClient::WriteLine(const Json& line)
{
    QByteArray bytes = QByteArray::fromStdString(line.Write());
    bytes.append('\n');
    QMetaObject::invokeMethod(context_, [this, bytes] {
        if (process_)
            process_->write(bytes);
    });
}

ChatOutcome<Json> AdapterChatClient::Call(Json request, Deadline deadline)
{
    if (auto failure = EnsureStarted())
        return *failure;
    return Request(std::move(request), deadline);
}

ChatOutcome<Json> AdapterChatClient::Request(Json request, Deadline deadline)
{
    auto answer = std::make_shared<std::promise<ChatOutcome<Json>>>();
    auto future = answer->get_future();
    std::int64_t id = 0;
    {
        std::lock_guard guard(lock_);
        if (!running_)
            return NotRunning;
        id = nextId_++;
        calls_[id] = answer;
    }
    request.Set("id", id);
    WriteLine(request);
    const auto ready = deadline ? future.wait_until(*deadline) : future.wait_for(std::chrono::hours(24 * 365));
    if (ready != std::future_status::ready) {
        std::lock_guard guard(lock_);
        calls_.erase(id);
        return ChatFailure{"the chat client did not answer in time"};
    }
    return future.get();
}

void AdapterChatClient::ReadOutput()
{
    if (!process_)
        return;
    pending_.append(process_->readAllStandardOutput());
    qsizetype start = 0;
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        const auto text = std::string_view(pending_.constData() + start, std::size_t(end - start));
        start = end + 1;
        if (auto line = Json::TryParse(text); line && line->IsObject())
            HandleLine(*line);
    }
    pending_.remove(0, start);
    // A line past any the adapter writes means it is not speaking the protocol: it is let go.
    if (pending_.size() > MaxAdapterLine) {
        pending_.clear();
        process_->kill();
    }
}

void AdapterChatClient::ReadLog(QProcess* process)
{
    pendingLog_.append(process->readAllStandardError());
    const qsizetype end = pendingLog_.lastIndexOf('\n');
    if (end < 0 && pendingLog_.size() < 64 * 1024)
        return;
    const qsizetype whole = end < 0 ? pendingLog_.size() : end + 1;
    const QByteArray lines = pendingLog_.left(whole);
    pendingLog_.remove(0, whole);
    if (setup_.WriteLog)
        setup_.WriteLog(std::string_view(lines.constData(), std::size_t(lines.size())));
    else
        std::fwrite(lines.constData(), 1, std::size_t(lines.size()), stderr);
}

void AdapterChatClient::HandleLine(const Json& line)
{
    if (const auto reply = line["reply"].AsInteger()) {
        std::shared_ptr<std::promise<ChatOutcome<Json>>> answer;
        {
            std::lock_guard guard(lock_);
            if (const auto found = calls_.find(*reply); found != calls_.end()) {
                answer = found->second;
                calls_.erase(found);
            }
        }
        if (!answer)
            return;
        if (line["ok"].AsBool().value_or(false))
            answer->set_value(line["value"]);
        else
            answer->set_value(ChatFailure{TextOf(line, "error"), line["offline"].AsBool().value_or(false)});
        return;
    }
    if (line.Find("store")) {
        HandleStore(line);
        return;
    }
    if (auto item = QrItemOf(line)) {
        std::lock_guard guard(lock_);
        if (pairing_ && !qrClosed_) {
            qrItems_.push_back(std::move(*item));
            qrClosed_ = qrItems_.back().Event != "code";
        }
        changed_.notify_all();
        return;
    }
    if (auto event = EventOf(line))
        Deliver(std::move(*event));
}

void AdapterChatClient::HandleStore(const Json& line)
{
    const auto what = line["store"].AsString().value_or("");
    const auto ask = line["ask"].AsInteger();
    if (what == "keys" && ask) {
        Json found{Json::Object{}};
        for (const auto& [id, value] : store_.Keys(TextOf(line, "kind"), StringsOf(line["ids"])))
            found.Set(id, value);
        WriteLine(Json(Json::Object{{"answer", *ask}, {"value", found}}));
    } else if (what == "device") {
        store_.SetDevice(TextOf(line, "creds"), TextOf(line, "me"), TextOf(line, "pushName"));
    } else if (what == "key") {
        store_.SetKey(TextOf(line, "kind"), TextOf(line, "id"), TextOf(line, "value"));
    } else if (what == "contact") {
        const auto jid = Jid::Parse(TextOf(line, "jid"));
        if (!jid)
            return;
        // The service tells of a contact in parts; what it leaves out stays as it was.
        ContactEntry entry = store_.Contact(*jid).value_or(ContactEntry{});
        for (auto [key, field] :
             {std::pair{"fullName", &entry.FullName}, std::pair{"firstName", &entry.FirstName},
              std::pair{"businessName", &entry.BusinessName}, std::pair{"pushName", &entry.PushName}})
            if (const auto text = line[key].AsString())
                *field = std::string(*text);
        store_.SetContact(*jid, entry);
    } else if (what == "chat") {
        const auto jid = Jid::Parse(TextOf(line, "jid"));
        if (!jid)
            return;
        ChatSettings settings = store_.Chat(*jid).value_or(ChatSettings{});
        if (const auto until = line["mutedUntil"].AsInteger())
            settings.MutedUntil = *until;
        if (const auto archived = line["archived"].AsBool())
            settings.Archived = *archived;
        store_.SetChat(*jid, settings);
    } else if (what == "hidden") {
        const auto hidden = UserOf(TextOf(line, "lid"));
        const auto phone = UserOf(TextOf(line, "pn"));
        if (!hidden.empty() && !phone.empty())
            store_.SetHiddenPhone(hidden, phone);
    }
}

void AdapterChatClient::FailCalls()
{
    std::map<std::int64_t, std::shared_ptr<std::promise<ChatOutcome<Json>>>> unanswered;
    {
        std::lock_guard guard(lock_);
        running_ = false;
        qrClosed_ = true;
        unanswered.swap(calls_);
    }
    changed_.notify_all();
    for (auto& [id, answer] : unanswered)
        answer->set_value(NotRunning);
}

void AdapterChatClient::Ended()
{
    // Stop() lets go of the process before it ends; one that ends by itself ends the connection it kept.
    if (!process_)
        return;
    FailCalls();
    process_->deleteLater();
    process_ = nullptr;
    pending_.clear();
    Deliver(ChatEvents::Disconnected{});
}

void AdapterChatClient::Deliver(ChatEvent event)
{
    std::lock_guard guard(lock_);
    events_.push_back(std::move(event));
    changed_.notify_all();
}

void AdapterChatClient::DeliverEvents()
{
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return closing_ || !events_.empty(); });
        if (events_.empty())
            return;
        ChatEvent event = std::move(events_.front());
        events_.pop_front();
        auto handler = handler_;
        guard.unlock();
        if (handler)
            handler(event);
        guard.lock();
    }
}

Json AdapterChatClient::ConnectRequest() const
{
    const auto& version = setup_.Device.Version;
    return Json(Json::Object{{"op", "connect"},
                             {"creds", store_.Credentials().value_or("")},
                             {"pairing", pairing_},
                             {"deviceName", setup_.Device.OsName},
                             {"version", std::to_string(version.Major) + "." + std::to_string(version.Minor) +
                                             "." + std::to_string(version.Patch)},
                             {"address", setup_.Address}});
}

ChatDone AdapterChatClient::Connect()
{
    if (auto failure = EnsureStarted(true))
        return failure;
    {
        std::lock_guard guard(lock_);
        connected_ = true;
    }
    return DoneOf(Request(ConnectRequest(), Clock::now() + AnswerLimit));
}

void AdapterChatClient::Disconnect()
{
    {
        std::lock_guard guard(lock_);
        connected_ = false;
        if (!running_)
            return;
    }
    Call(Json(Json::Object{{"op", "disconnect"}}), Clock::now() + std::chrono::seconds(5));
    Stop();
}

ChatDone AdapterChatClient::Logout(Deadline deadline)
{
    auto outcome = Call(Json(Json::Object{{"op", "logout"}}), deadline);
    // The device is gone: an adapter started later has nothing to connect with.
    std::lock_guard guard(lock_);
    connected_ = false;
    return DoneOf(outcome);
}

ChatDone AdapterChatClient::OpenQrChannel()
{
    if (auto failure = EnsureStarted())
        return failure;
    std::lock_guard guard(lock_);
    pairing_ = true;
    return std::nullopt;
}

std::optional<QrItem> AdapterChatClient::NextQrItem()
{
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return !qrItems_.empty() || qrClosed_; });
    if (qrItems_.empty())
        return std::nullopt;
    QrItem item = std::move(qrItems_.front());
    qrItems_.pop_front();
    return item;
}

ChatOutcome<UploadedMedia> AdapterChatClient::Upload(const QByteArray& bytes, MediaKind kind, Deadline deadline)
{
    const char* name = kind == MediaKind::Image ? "image" : kind == MediaKind::Audio ? "audio" : "document";
    auto outcome =
        Call(Json(Json::Object{{"op", "upload"}, {"kind", name}, {"bytes", bytes.toBase64().toStdString()}}),
             deadline);
    if (auto* failure = std::get_if<ChatFailure>(&outcome))
        return *failure;
    const Json& media = std::get<Json>(outcome);
    return UploadedMedia{TextOf(media, "url"),        TextOf(media, "directPath"),
                         TextOf(media, "mediaKey"),   TextOf(media, "fileEncSha256"),
                         TextOf(media, "fileSha256"), media["fileLength"].AsInteger().value_or(bytes.size())};
}

ChatDone AdapterChatClient::Send(const Jid& chat, const Json& message, Deadline deadline)
{
    auto outcome =
        Call(Json(Json::Object{{"op", "send"}, {"chat", chat.ToString()}, {"message", message}}), deadline);
    return DoneOf(outcome);
}

ChatDone AdapterChatClient::MarkRead(const Jid& chat, const std::vector<std::string>& ids,
                                     const std::optional<Jid>& sender, std::int64_t, Deadline deadline)
{
    // The library stamps a receipt with the moment it sends it.
    auto outcome = Call(Json(Json::Object{{"op", "markRead"},
                                          {"chat", chat.ToString()},
                                          {"ids", Strings(ids)},
                                          {"sender", sender ? sender->ToString() : std::string()}}),
                        deadline);
    return DoneOf(outcome);
}

ChatOutcome<QByteArray> AdapterChatClient::Download(const Json& part, std::string_view kind, qint64 maxBytes,
                                                    Deadline deadline)
{
    auto outcome = Call(
        Json(Json::Object{{"op", "download"}, {"part", part}, {"kind", kind}, {"max", std::int64_t(maxBytes)}}),
        deadline);
    if (auto* failure = std::get_if<ChatFailure>(&outcome))
        return *failure;
    QByteArray bytes = QByteArray::fromBase64(
        QByteArray::fromStdString(std::string(std::get<Json>(outcome).AsString().value_or(""))));
    if (bytes.size() > maxBytes)
        return ChatFailure{"download too large"};
    return bytes;
}

ChatOutcome<std::optional<ProfilePicture>> AdapterChatClient::Picture(const Jid& jid, Deadline deadline)
{
    auto outcome = Call(Json(Json::Object{{"op", "picture"}, {"jid", jid.ToString()}}), deadline);
    if (auto* failure = std::get_if<ChatFailure>(&outcome))
        return *failure;
    const Json& picture = std::get<Json>(outcome);
    if (!picture.IsObject() || TextOf(picture, "url").empty())
        return std::optional<ProfilePicture>();
    return std::optional<ProfilePicture>(ProfilePicture{TextOf(picture, "url"), TextOf(picture, "id")});
}

ChatOutcome<std::string> AdapterChatClient::GroupSubject(const Jid& group, Deadline deadline)
{
    auto outcome = Call(Json(Json::Object{{"op", "groupSubject"}, {"jid", group.ToString()}}), deadline);
    if (auto* failure = std::get_if<ChatFailure>(&outcome))
        return *failure;
    return std::string(std::get<Json>(outcome).AsString().value_or(""));
}

} // namespace VorleQuib::ChatBridge
