#pragma once

#include "chat-bridge/ChatClient.h"
#include "chat-bridge/Options.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class QThread;
class QObject;
class QProcess;

namespace VorleQuib::ChatBridge {

class SessionStore;

/// How to start the adapter: the Node runtime shipped beside the bridge and the adapter's one bundled file.
struct AdapterSetup {
    QString Runtime;
    QString Script;
    DeviceDescription Device;
    bool Verbose = false;
    /// Where the service listens; empty for the library's own address. Tests name a loopback one.
    std::string Address;
    /// Takes the adapter's log lines, each whole with its line end: the library's warnings under `Verbose`.
    std::function<void(std::string_view)> WriteLog;
};

/// The shipped chat client: the adapter over the chat library, run as a child process while the bridge needs
/// the service, spoken to in JSON lines. The adapter keeps the connection up by itself; this side turns its
/// answers and events into the interface's results and events, and keeps what it learns in the session store.
class AdapterChatClient : public ChatClient {
public:
    AdapterChatClient(SessionStore& store, AdapterSetup setup);
    ~AdapterChatClient() override;

    /// The setup of the adapter shipped in the folder "client" inside `folder`, with the runtime's file name;
    /// nothing when it is not there.
    static std::optional<AdapterSetup> Installed(const QString& folder, const QString& runtimeName,
                                                 const Options& options);

    void SetEventHandler(std::function<void(const ChatEvent&)> handler) override;
    ChatDone Connect() override;
    void Disconnect() override;
    ChatDone Logout(Deadline deadline) override;
    ChatDone OpenQrChannel() override;
    std::optional<QrItem> NextQrItem() override;
    ChatOutcome<UploadedMedia> Upload(const QByteArray& bytes, MediaKind kind, Deadline deadline) override;
    ChatDone Send(const Jid& chat, const Json& message, Deadline deadline) override;
    ChatDone MarkRead(const Jid& chat, const std::vector<std::string>& ids, const std::optional<Jid>& sender,
                      std::int64_t atSeconds, Deadline deadline) override;
    ChatOutcome<QByteArray> Download(const Json& part, std::string_view kind, qint64 maxBytes,
                                     Deadline deadline) override;
    ChatOutcome<std::optional<ProfilePicture>> Picture(const Jid& jid, Deadline deadline) override;
    ChatOutcome<std::string> GroupSubject(const Jid& group, Deadline deadline) override;

private:
    /// Sends a request and waits for its answer's value.
    ChatOutcome<Json> Call(Json request, Deadline deadline);
    /// Sends a request to the running adapter and waits for its answer's value.
    ChatOutcome<Json> Request(Json request, Deadline deadline);
    /// Starts the adapter when it is not running. One started in place of an adapter that ended by itself
    /// connects as the one before did, unless `connecting` says that the caller connects it.
    std::optional<ChatFailure> EnsureStarted(bool connecting = false);
    Json ConnectRequest() const;
    void Stop();
    void WriteLine(const Json& line);

    // On the adapter's own thread.
    void ReadOutput();
    void ReadLog(QProcess* process);
    void HandleLine(const Json& line);
    void HandleStore(const Json& line);
    void Ended();
    /// Fails every call still waiting and closes the linking channel.
    void FailCalls();

    // Events are handed on from a thread of their own, so that a slow handler never holds up the adapter.
    void Deliver(ChatEvent event);
    void DeliverEvents();

    SessionStore& store_;
    AdapterSetup setup_;

    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;
    QProcess* process_ = nullptr;
    QByteArray pending_;
    QByteArray pendingLog_;

    std::mutex startLock_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool running_ = false;
    bool pairing_ = false;
    /// Connect was called and neither Disconnect nor Logout since.
    bool connected_ = false;
    std::int64_t nextId_ = 1;
    std::map<std::int64_t, std::shared_ptr<std::promise<ChatOutcome<Json>>>> calls_;
    std::deque<QrItem> qrItems_;
    bool qrClosed_ = false;

    std::function<void(const ChatEvent&)> handler_;
    std::deque<ChatEvent> events_;
    bool closing_ = false;
    std::thread deliverer_;
};

} // namespace VorleQuib::ChatBridge
