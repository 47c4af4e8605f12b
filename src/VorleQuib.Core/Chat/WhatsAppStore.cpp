/*
 * Runs the chat bridge as the settings demand and turns its lines into connection states, message
 * cards and send results. Apply compares settings with the current run and launches or stops it;
 * Launch wires the run's callbacks to Handle, which dispatches by line type, and to BridgeExited,
 * which schedules a restart with a growing delay. A replaced run moves from bridge_ to retired_
 * until it exits, and Hears decides whether its lines still count. Sends wait in pending_ under an
 * id until a result, a timeout or the loss of the bridge completes them.
 */
#include "VorleQuib.Core/Chat/WhatsAppStore.h"

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <QMetaObject>

#include <typeinfo>

namespace VorleQuib {

using State = WhatsAppConnectionState;

// Ties a process to its number and to the flags Hears reads. bridge_ or retired_ owns it, while
// the process callbacks hold it weakly, since the run owns the process and a strong capture could
// keep both alive for good.
struct WhatsAppStore::Run {
    std::uint64_t Number = 0;
    std::unique_ptr<IWhatsAppBridge> Process;
    /// Ended by StopBridge: nothing it says counts any more.
    bool Stopped = false;
    /// Told to log out and let go: it is heard until a newer run starts.
    bool Unlinked = false;
};

namespace {

// Shared by all stores and raised for each launch attempt, even one that then throws. The highest
// number marks the newest run.
std::uint64_t runCounter = 0;

QString PlaceholderText(WhatsAppText::Placeholder placeholder)
{
    // MessagesPhoto, MessagesVoiceMessage and so on.
    const QString key = QStringLiteral("Messages") + NameOf(placeholder);
    return Strings::Get(key);
}

} // namespace

WhatsAppStore::WhatsAppStore(WhatsAppSystem system, IScheduler& scheduler)
    : system_(std::move(system)), scheduler_(scheduler)
{
}

// Cancels the timers without calling the waiting completions. alive_ is the last member declared
// and so the first destroyed, which means callbacks that fire while the other members are torn
// down already find it expired.
WhatsAppStore::~WhatsAppStore()
{
    *alive_ = false;
    StopRestart();
    for (auto& [id, pending] : pending_)
        if (pending.Timeout)
            pending.Timeout->Cancel();
}

void WhatsAppStore::Start(SettingsStore& settings)
{
    if (settings_)
        return;
    settings_ = &settings;
    // Apply is queued rather than run inside the signal, so code that edits the settings can
    // finish its own state changes first, as HandleState and ForgetPhone do after their edits.
    connect(&settings, &SettingsStore::KeyChanged, this, [this](const QString& key) {
        if (key == WhatsAppSettings::Key)
            QMetaObject::invokeMethod(
                this, [this] { Apply(); }, Qt::QueuedConnection);
    });
    Apply();
}

// Apply launches nothing in these two states; Retry leaves them by setting Idle first.
bool WhatsAppStore::IsBlocked() const
{
    return state_ == State::Banned || state_ == State::Outdated;
}

bool WhatsAppStore::IsRestartPending() const
{
    return restart_ != nullptr;
}

// Before Start there is no settings store, and default settings are returned.
WhatsAppSettings WhatsAppStore::Settings() const
{
    return settings_ ? settings_->Get<WhatsAppSettings>(WhatsAppSettings::Key) : WhatsAppSettings{};
}

MessagesSettings WhatsAppStore::CardSettings() const
{
    return settings_ ? settings_->Get<MessagesSettings>(MessagesSettings::Key) : MessagesSettings{};
}

void WhatsAppStore::Set(WhatsAppConnectionState state)
{
    // Linking is raised again on purpose: every new code reaches the view that way.
    if (state == state_ && state != State::Linking)
        return;
    state_ = state;
    emit Changed();
}

void WhatsAppStore::SetNotLinkedOrIdle()
{
    Set(Settings().LinkedPhone ? State::Idle : State::NotLinked);
}

void WhatsAppStore::UpdateSettings(const std::function<void(WhatsAppSettings&)>& change)
{
    if (settings_)
        settings_->Edit<WhatsAppSettings>(WhatsAppSettings::Key, change);
}

void WhatsAppStore::StopRestart()
{
    if (restart_) {
        restart_->Cancel();
        restart_.reset();
    }
}

// Brings the bridge in line with the settings and can be called repeatedly: a run already in
// place, a pending restart or a blocked state keeps it from launching another.
void WhatsAppStore::Apply()
{
    if (!system_.BridgeExists()) {
        Set(State::BridgeMissing);
        return;
    }
    const WhatsAppSettings settings = Settings();
    if (settings.IsComplete()) {
        if (bridge_)
            return;
        if (!IsRestartPending() && !IsBlocked())
            Launch(false);
        return;
    }
    // Pairing may run while Enabled is still false, because the "connected" state turns it on.
    // Without this return the next branch would stop the pairing run.
    if (isLinking_ && settings.RiskAccepted)
        return;
    if (!settings.Enabled || !settings.RiskAccepted) {
        StopRestart();
        StopBridge();
        SetNotLinkedOrIdle();
        if (inbox_)
            inbox_->Dismiss();
        return;
    }
    // Reached when the feature is on and the risk accepted but the settings are not complete and
    // no pairing is under way.
    if (!bridge_ && state_ != State::Linking)
        Set(State::NotLinked);
}

void WhatsAppStore::Launch(bool linking)
{
    // StopBridge sets this flag even when no bridge is there. Left set, it would make the new
    // run's exit look intended and suppress the restart.
    stopping_ = false;
    auto run = std::make_shared<Run>();
    run->Number = ++runCounter;
    const std::weak_ptr<Run> weak = run;
    const std::weak_ptr<bool> alive = alive_;
    try {
        run->Process = system_.Launch(
            linking ? QStringList{"--pair"} : QStringList{},
            [this, weak, alive](const WhatsAppBridgeLine& line) {
                // Lines of a run that is gone, or that Hears no longer accepts, are dropped here
                // before they can change any state.
                const auto run = weak.lock();
                if (!alive.expired() && run && Hears(*run))
                    Handle(line);
            },
            [this, weak, alive](int code) {
                // The locked pointer keeps the run alive to the end of this callback, although the
                // erase below or BridgeExited may release the last stored owner.
                const auto run = weak.lock();
                if (alive.expired() || !run)
                    return;
                // A retired run merely leaves the list; the exit of the current one is what
                // changes the connection state.
                const bool current = run == bridge_;
                std::erase(retired_, run);
                if (current)
                    BridgeExited(code);
            });
    } catch (const std::exception& error) {
        Log::Info("whatsapp: bridge didn't start: {0}: {1}", TypeName(typeid(error)),
                  QString::fromUtf8(error.what()));
        // No restart is scheduled after a failed launch. Failed is not a blocked state, though, so
        // a later Apply may try again.
        detail_ = Strings::Get("WhatsAppCouldNotStart");
        isLinking_ = false;
        Set(State::Failed);
        return;
    }
    bridge_ = std::move(run);
    // A pairing run keeps the Linking state that Link set before launching.
    if (!linking)
        Set(State::Connecting);
}

// Suppose run 5 was let go by Unlink: it is heard while runCounter is 5, so its "loggedOut" still
// arrives. Once run 6 is launched it falls silent and cannot make the store forget a newly linked
// phone.
bool WhatsAppStore::Hears(const Run& run) const
{
    if (bridge_.get() == &run)
        return true;
    if (run.Stopped)
        return false;
    // A run let go by Unlink still reports its logout, until a newer run takes over.
    return run.Unlinked && run.Number == runCounter;
}

void WhatsAppStore::Retire(std::shared_ptr<Run> run, bool stopped)
{
    run->Stopped = stopped;
    run->Unlinked = !stopped;
    retired_.push_back(std::move(run));
}

// Takes the run out of bridge_ before stopping it, so its exit is not taken for the current run's
// and starts no restart. Waiting requests complete as Offline, even when no bridge was there.
void WhatsAppStore::StopBridge()
{
    stopping_ = true;
    if (bridge_) {
        auto run = std::move(bridge_);
        bridge_.reset();
        run->Process->Stop();
        Retire(std::move(run), true);
    }
    FailPending();
}

void WhatsAppStore::Stop()
{
    StopRestart();
    StopBridge();
}

void WhatsAppStore::BridgeExited(int code)
{
    Log::Info("whatsapp: bridge exited ({0})", code);
    bridge_.reset();
    isLinking_ = false;
    FailPending();
    if (stopping_) {
        stopping_ = false;
        return;
    }
    // These states already name the outcome, so the exit neither overwrites them nor restarts the
    // bridge. An exit during Linking falls back to what the settings say.
    switch (state_) {
    case State::NotLinked:
    case State::CodeExpired:
    case State::Failed:
    case State::Banned:
    case State::Outdated: return;
    case State::Linking: SetNotLinkedOrIdle(); return;
    default: break;
    }
    if (!Settings().IsComplete())
        return;
    Set(State::Reconnecting);
    // The delay doubles with each exit up to the limit: 2, 4, 8, 16, 32, then 60 seconds instead
    // of 64. A "connected" line sets it back to 2.
    const Seconds delay = restartDelay_;
    restartDelay_ = std::min(delay * 2, LongestRestartDelay);
    StopRestart();
    restart_ = scheduler_.Schedule(delay, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired())
            return;
        // Has to be cleared before Apply, which launches nothing while restart_ is set.
        restart_.reset();
        Apply();
    });
}

// Does nothing without a bridge or before the risk is accepted. The old run is stopped first, and
// the linking state is set before Launch so that a failed launch can replace it with Failed.
void WhatsAppStore::Link()
{
    if (!system_.BridgeExists() || !Settings().RiskAccepted)
        return;
    StopRestart();
    StopBridge();
    pairingCode_.reset();
    isLinking_ = true;
    Set(State::Linking);
    Launch(true);
}

void WhatsAppStore::CancelLinking()
{
    isLinking_ = false;
    StopBridge();
    SetNotLinkedOrIdle();
}

// A running bridge gets the logout command and is let go unstopped, so that it can still report.
// Otherwise a separate run is started for the logout alone. Either way the phone is forgotten at
// once, without waiting for the outcome.
void WhatsAppStore::Unlink()
{
    StopRestart();
    isLinking_ = false;
    if (bridge_ && bridge_->Process->IsRunning()) {
        bridge_->Process->Send(WhatsAppCommand("logout"));
        auto run = std::move(bridge_);
        bridge_.reset();
        Retire(std::move(run), false);
        FailPending();
    } else if (system_.BridgeExists()) {
        try {
            auto run = std::make_shared<Run>();
            run->Number = ++runCounter;
            // This run's lines are ignored; it sits in retired_ until its exit callback removes
            // it.
            run->Stopped = true;
            const std::weak_ptr<Run> weak = run;
            run->Process = system_.Launch(
                {"--logout"}, [](const WhatsAppBridgeLine&) {},
                [this, weak, alive = std::weak_ptr<bool>(alive_)](int) {
                    if (const auto run = weak.lock(); run && !alive.expired())
                        std::erase(retired_, run);
                });
            retired_.push_back(std::move(run));
        } catch (const std::exception& error) {
            Log::Info("whatsapp: logout run failed: {0}", TypeName(typeid(error)));
        }
    }
    ForgetPhone();
}

void WhatsAppStore::ForgetPhone()
{
    UpdateSettings([](WhatsAppSettings& s) {
        s.LinkedPhone.reset();
        s.Enabled = false;
    });
    Set(State::NotLinked);
    if (inbox_)
        inbox_->Dismiss();
}

void WhatsAppStore::Retry()
{
    // Resets the delay and leaves any blocked state before Apply, which would otherwise refuse to
    // launch.
    restartDelay_ = FirstRestartDelay;
    Set(State::Idle);
    Apply();
}

void WhatsAppStore::Handle(const WhatsAppBridgeLine& line)
{
    if (line.Type == "state")
        HandleState(line);
    else if (line.Type == "qr") {
        if (line.Code) {
            pairingCode_ = line.Code;
            Set(State::Linking);
        }
    } else if (line.Type == "message")
        HandleMessage(line);
    else if (line.Type == "read")
        HandleRead(line);
    else if (line.Type == "result")
        HandleResult(line);
}

// Maps the reported state to a connection state. An unlisted one is logged and changes nothing.
void WhatsAppStore::HandleState(const WhatsAppBridgeLine& line)
{
    const QString state = line.State.value_or(QString());
    if (line.Detail && !line.Detail->isEmpty())
        Log::Info("whatsapp: {0} ({1})", state, line.Detail->left(200));
    else
        Log::Info("whatsapp: " + state);
    if (state == "connected") {
        restartDelay_ = FirstRestartDelay;
        if (line.Phone && !line.Phone->isEmpty()) {
            const bool linking = isLinking_;
            UpdateSettings([&](WhatsAppSettings& s) {
                s.LinkedPhone = *line.Phone;
                // Finishing a link turns the feature on, whereas an ordinary reconnect leaves
                // Enabled as it was: false stays false unless linking is true.
                s.Enabled = s.Enabled || linking;
            });
        }
        isLinking_ = false;
        Set(State::Connected);
    } else if (state == "connecting") {
        // While a code is on view, "connecting" is ignored unless its detail is "paired", so that
        // the Linking state is not lost early.
        if (state_ != State::Linking || line.Detail == "paired")
            Set(State::Connecting);
    } else if (state == "disconnected") {
        // States such as Failed or Linking are kept. The process may still be running, so no
        // restart is scheduled here.
        if (state_ == State::Connecting || state_ == State::Connected)
            Set(State::Reconnecting);
    } else if (state == "pairing") {
        pairingCode_.reset();
        Set(State::Linking);
    } else if (state == "pairingTimeout") {
        isLinking_ = false;
        Set(State::CodeExpired);
    } else if (state == "loggedOut") {
        isLinking_ = false;
        ForgetPhone();
    } else if (state == "error" || state == "pairingFailed") {
        detail_ = Strings::Get("WhatsAppLinkingFailed");
        Set(State::Failed);
    } else if (state == "replaced") {
        detail_ = Strings::Get("WhatsAppReplaced");
        Set(State::Failed);
    } else if (state == "banned") {
        detail_ = line.Detail.value_or(QString());
        Set(State::Banned);
    } else if (state == "outdated") {
        Set(State::Outdated);
    }
}

// Filters the message by the settings, then builds the card and its sender. The filters come first
// so that a hidden message takes no card id and does not raise the unread count.
void WhatsAppStore::HandleMessage(const WhatsAppBridgeLine& line)
{
    const WhatsAppSettings settings = Settings();
    if (!settings.Enabled || !line.Id || !line.Chat)
        return;
    if (line.IsGroup.value_or(false) && !settings.ShowsGroups)
        return;
    if (line.Muted.value_or(false) && !settings.ShowsMutedChats)
        return;

    const std::int64_t cardId = cardIds_.For(*line.Id);
    // A chat not yet in the map starts at 0, so its first message counts as 1.
    const int unread = ++unread_[*line.Chat];

    std::optional<QString> imagePath;
    if (line.ImagePath && !line.ImagePath->isEmpty())
        imagePath = line.ImagePath;
    const Instant now = system_.Now();
    // The timestamp counts seconds. A missing one becomes the current time, and one ahead of the
    // local clock is pulled back to it.
    Instant date = line.Ts ? Instant(ToTicks(Seconds(double(*line.Ts)))) : now;
    if (date > now)
        date = now;

    std::optional<MessageAudio> audio;
    if (line.AudioPath && !line.AudioPath->isEmpty())
        audio = MessageAudio{*line.AudioPath, Seconds(line.Seconds.value_or(0)),
                             line.Waveform.value_or(std::vector<int>{})};

    const bool isGroup = line.IsGroup.value_or(false);
    IncomingMessage message;
    message.Id = cardId;
    message.Text = WhatsAppText::Of(line, imagePath.has_value(), PlaceholderText);
    message.Date = date;
    message.Handle = line.Phone.value_or(QString());
    if (isGroup)
        message.GroupName = line.ChatName.value_or(QString());
    message.IsGroup = isGroup;
    message.ImagePath = imagePath;
    // Request later reads this reference to address a reply. When no sender was given, the chat
    // stands in for it.
    message.WhatsApp = {*line.Chat, line.Sender.value_or(*line.Chat), *line.Id};
    message.Audio = std::move(audio);

    MessageSender sender;
    // The name falls back from the sender's name to the phone, and then to a localized text for an
    // unknown sender.
    sender.Name =
        line.SenderName && !line.SenderName->isEmpty() ? *line.SenderName : line.Phone.value_or(QString());
    if (sender.Name.isEmpty())
        sender.Name = Strings::Get("MessagesUnknown");
    if (line.AvatarPath && !line.AvatarPath->isEmpty())
        sender.PhotoPath = line.AvatarPath;

    if (inbox_)
        inbox_->Present({std::move(message), std::move(sender), unread}, false);
}

void WhatsAppStore::HandleRead(const WhatsAppBridgeLine& line)
{
    if (!line.Chat)
        return;
    // Drops the count for the whole chat, even when the line names single messages: after 3 unread
    // and a read of one id, the next message counts as 1.
    unread_.erase(*line.Chat);
    const QStringList ids = line.Ids.value_or(QStringList());
    // Marked before the inbox check, so read marks are recorded even when no inbox is set.
    const std::vector<std::int64_t> cardIds = cardIds_.MarkRead(ids);
    if (!inbox_)
        return;
    // Without ids the whole conversation counts as read; with ids, the matching cards are reported
    // one by one.
    if (ids.isEmpty())
        inbox_->ConversationWasRead("wa:" + *line.Chat);
    else
        for (const std::int64_t cardId : cardIds)
            inbox_->MessageWasRead(cardId);
}

void WhatsAppStore::Send(const QString& text, const IncomingMessage& replyTarget, Completion done)
{
    Request(std::move(WhatsAppCommand("send").Set("text", text)), replyTarget, std::move(done));
}

void WhatsAppStore::SendFile(const QString& path, const IncomingMessage& replyTarget, Completion done)
{
    Request(std::move(WhatsAppCommand("sendFile").Set("path", path)), replyTarget, std::move(done));
}

void WhatsAppStore::SendVoice(const QString& path, const std::vector<int>& levels, int seconds,
                              const IncomingMessage& replyTarget, Completion done)
{
    Request(std::move(WhatsAppCommand("sendVoice")
                          .Set("path", path)
                          .Set("levels", levels)
                          .Set("seconds", std::int64_t(seconds))),
            replyTarget, std::move(done));
}

// Completes at once with Offline unless a running bridge is connected. Otherwise it adds the
// addressing to the command, files the completion under a new id and sends.
void WhatsAppStore::Request(WhatsAppCommand command, const IncomingMessage& replyTarget, Completion done)
{
    if (!bridge_ || !bridge_->Process->IsRunning() || state_ != State::Connected) {
        done(WhatsAppSendResult::Offline);
        return;
    }
    // Ids run "r1", "r2" and so on; the bridge's result line carries the id back, and Finish looks
    // it up.
    const QString id = "r" + QString::number(++requestCounter_);
    const WhatsAppMessageReference& reference = replyTarget.WhatsApp;
    command.Set("id", id).Set("chat", reference.Chat).Set("ids", QStringList{reference.MessageId});
    if (replyTarget.IsGroup)
        command.Set("sender", reference.Sender);
    // Replying to a chat clears its unread count.
    unread_.erase(reference.Chat);
    Pending& pending = pending_[id];
    pending.Done = std::move(done);
    bridge_->Process->Send(command);
    // If no result arrives within 75 seconds the request completes as Failed. A result after that
    // finds no entry and is ignored.
    pending.Timeout = scheduler_.Schedule(RequestTimeout, [this, id, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired())
            Finish(id, WhatsAppSendResult::Failed);
    });
}

void WhatsAppStore::HandleResult(const WhatsAppBridgeLine& line)
{
    if (!line.Id)
        return;
    // A result without "ok" counts as a failure; the reason "offline" gives Offline and any other,
    // or none, gives Failed.
    const bool ok = line.Ok.value_or(false);
    if (!ok)
        Log::Info("whatsapp: send failed (" + line.Reason.value_or(QStringLiteral("error")) + ")");
    const WhatsAppSendResult result = ok                                         ? WhatsAppSendResult::Sent
                                      : line.Reason == QStringLiteral("offline") ? WhatsAppSendResult::Offline
                                                                                 : WhatsAppSendResult::Failed;
    Finish(*line.Id, result);
}

void WhatsAppStore::Finish(const QString& id, WhatsAppSendResult result)
{
    const auto found = pending_.find(id);
    if (found == pending_.end())
        return;
    // The entry is moved out and erased before Done runs, so a second result or a timeout for this
    // id finds nothing and Done is not called twice.
    Pending pending = std::move(found->second);
    pending_.erase(found);
    if (pending.Timeout)
        pending.Timeout->Cancel();
    if (pending.Done)
        pending.Done(result);
}

void WhatsAppStore::FailPending()
{
    // The map is emptied before any completion runs, so one that calls back into the store cannot
    // disturb this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [id, request] : pending) {
        if (request.Timeout)
            request.Timeout->Cancel();
        if (request.Done)
            request.Done(WhatsAppSendResult::Offline);
    }
}

// Without the chat application the web client is opened. A group, or a handle that yields no
// digits, opens just the application; otherwise the chat of that number is opened. A failure is
// logged and not passed on.
void WhatsAppStore::Open(const IncomingMessage& message)
{
    const QString digits = WhatsAppText::Digits(message.Handle);
    QString target;
    if (!system_.ChatAppInstalled())
        target = system_.WebClientAddress();
    else if (message.IsGroup || digits.isEmpty())
        target = QStringLiteral("whatsapp:");
    else
        target = "whatsapp://send?phone=" + digits;
    try {
        system_.OpenUri(target);
    } catch (const std::exception& error) {
        Log::Info("whatsapp: open failed: {0}", TypeName(typeid(error)));
    }
}

// A check that throws counts as not in front.
bool WhatsAppStore::IsInFront() const
{
    try {
        return system_.ChatAppInFront();
    } catch (...) {
        return false;
    }
}

} // namespace VorleQuib
