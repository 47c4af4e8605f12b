#pragma once

#include "VorleQuib.Core/Chat/MessageModel.h"
#include "VorleQuib.Core/Chat/WhatsAppLines.h"
#include "VorleQuib.Core/Timers/Scheduler.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace VorleQuib {

class SettingsStore;

enum class WhatsAppConnectionState {
    Idle,
    BridgeMissing,
    NotLinked,
    Linking,
    Connecting,
    Connected,
    Reconnecting,
    CodeExpired,
    Failed,
    Banned,
    Outdated,
};

enum class WhatsAppSendResult { Sent, Offline, Failed };

/// One run of the chat bridge program.
class IWhatsAppBridge {
public:
    virtual ~IWhatsAppBridge() = default;
    virtual bool IsRunning() const = 0;
    /// Returns at once; nothing is written once the run is not running or is stopping.
    virtual void Send(const WhatsAppCommand& command) = 0;
    /// Asks the run to end, and ends it when it does not; returns at once.
    virtual void Stop() = 0;
};

/// Where received messages go: the message card.
class IMessagesInbox {
public:
    virtual ~IMessagesInbox() = default;
    virtual void Present(const MessageArrival& arrival, bool force) = 0;
    virtual void Dismiss() = 0;
    virtual void ConversationWasRead(const QString& conversationKey) = 0;
    virtual void MessageWasRead(std::int64_t cardId) = 0;
};

/// What the store needs of the system.
struct WhatsAppSystem {
    std::function<bool()> BridgeExists;
    /// Starts a run with the extra arguments; the callbacks arrive on the UI thread, the exit once, after the
    /// last line. Throws when the run cannot start.
    std::function<std::unique_ptr<IWhatsAppBridge>(const QStringList& extraArguments,
                                                   std::function<void(const WhatsAppBridgeLine&)> line,
                                                   std::function<void(int)> exited)>
        Launch;
    /// Opens a URI through the shell; throws on failure.
    std::function<void(const QString& uri)> OpenUri;
    std::function<bool()> ChatAppInstalled;
    std::function<bool()> ChatAppInFront;
    /// The web client, opened when the chat application is not installed.
    std::function<QString()> WebClientAddress;
    Clock Now = VorleQuib::Now;
};

/// The program's side of the chat connection: when the bridge runs and in which mode, the connection state it
/// reports, and the requests sent through it. Used on the UI thread only.
class WhatsAppStore : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds FirstRestartDelay = 2s;
    static constexpr Seconds LongestRestartDelay = 60s;
    static constexpr Seconds RequestTimeout = 75s;

    WhatsAppStore(WhatsAppSystem system, IScheduler& scheduler);
    ~WhatsAppStore() override;

    /// Only the first call counts.
    void Start(SettingsStore& settings);
    void SetInbox(IMessagesInbox* inbox) { inbox_ = inbox; }

    WhatsAppConnectionState State() const { return state_; }
    const QString& Detail() const { return detail_; }
    const std::optional<QString>& PairingCode() const { return pairingCode_; }
    bool IsLinking() const { return isLinking_; }
    bool IsBlocked() const;
    bool HasBridge() const { return bridge_ != nullptr; }
    Seconds NextRestartDelay() const { return restartDelay_; }
    bool IsRestartPending() const;

    WhatsAppSettings Settings() const;
    MessagesSettings CardSettings() const;

    void Apply();
    void Link();
    void CancelLinking();
    void Unlink();
    void Retry();
    void StopBridge();
    /// At quit: no restart is pending and the bridge is told to end.
    void Stop();

    using Completion = std::function<void(WhatsAppSendResult)>;
    void Send(const QString& text, const IncomingMessage& replyTarget, Completion done);
    void SendFile(const QString& path, const IncomingMessage& replyTarget, Completion done);
    void SendVoice(const QString& path, const std::vector<int>& levels, int seconds,
                   const IncomingMessage& replyTarget, Completion done);

    /// Whether the bridge reported the message of this card id read.
    bool WasRead(std::int64_t cardId) const { return cardIds_.WasRead(cardId); }

    void Open(const IncomingMessage& message);
    bool IsInFront() const;

    void Set(WhatsAppConnectionState state);

signals:
    void Changed();

private:
    struct Run;

    void Launch(bool linking);
    void Handle(const WhatsAppBridgeLine& line);
    void HandleState(const WhatsAppBridgeLine& line);
    void HandleMessage(const WhatsAppBridgeLine& line);
    void HandleRead(const WhatsAppBridgeLine& line);
    void HandleResult(const WhatsAppBridgeLine& line);
    void BridgeExited(int code);
    void Request(WhatsAppCommand command, const IncomingMessage& replyTarget, Completion done);
    void Finish(const QString& id, WhatsAppSendResult result);
    void FailPending();
    void StopRestart();
    void SetNotLinkedOrIdle();
    /// The account is unlinked: the phone is forgotten, the feature turned off and the card dismissed.
    void ForgetPhone();
    void UpdateSettings(const std::function<void(WhatsAppSettings&)>& change);
    void Retire(std::shared_ptr<Run> run, bool stopped);
    bool Hears(const Run& run) const;

    WhatsAppSystem system_;
    IScheduler& scheduler_;
    SettingsStore* settings_ = nullptr;
    IMessagesInbox* inbox_ = nullptr;

    WhatsAppConnectionState state_ = WhatsAppConnectionState::Idle;
    QString detail_;
    std::optional<QString> pairingCode_;
    bool isLinking_ = false;
    bool stopping_ = false;

    std::shared_ptr<Run> bridge_;
    /// Runs that were let go and have not exited yet; they are kept until they do.
    std::vector<std::shared_ptr<Run>> retired_;
    std::shared_ptr<ScheduledCall> restart_;
    Seconds restartDelay_ = FirstRestartDelay;

    struct Pending {
        Completion Done;
        std::shared_ptr<ScheduledCall> Timeout;
    };
    std::map<QString, Pending> pending_;
    std::int64_t requestCounter_ = 0;
    WhatsAppCardIds cardIds_;
    std::map<QString, int> unread_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace VorleQuib
