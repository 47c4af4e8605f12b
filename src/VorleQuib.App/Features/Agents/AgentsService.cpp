#include "VorleQuib.App/Features/Agents/AgentsService.h"

#include "VorleQuib.App/Features/Agents/AgentActivityLayout.h"
#include "VorleQuib.Core/Agents/AgentHostResolver.h"
#include "VorleQuib.Core/Agents/AgentRolloutWatcher.h"
#include "VorleQuib.Core/Agents/AgentSessionStore.h"
#include "VorleQuib.Core/Agents/AgentText.h"
#include "VorleQuib.Core/Agents/AgentTranscript.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/AgentHost/AgentHostSystem.h"
#include "VorleQuib.Platform/AgentPipe/AgentBridgeServer.h"
#include "VorleQuib.Platform/SharedRead/SharedRead.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace VorleQuib {
namespace {

using namespace std::chrono_literals;

/// The rollout loop's thread, which a stop wakes from its pause.
struct RolloutLoop {
    std::mutex Lock;
    std::condition_variable Wake;
    bool Cancelled = false;
    /// Qt's own thread, since the loop makes file objects, which would make Qt adopt a thread of ours.
    std::unique_ptr<QThread> Thread;
};

struct State {
    SettingsStore* Settings = nullptr;
    /// Lives from the first start; everything posted back to the UI thread goes through it.
    std::unique_ptr<QObject> Owner;
    std::unique_ptr<AgentSessionStore> Store;
    std::unique_ptr<AgentBridgeServer> Server;
    std::unique_ptr<Timer> Sweep;
    /// Held around the rollout loop's polls. The watcher is set on the UI thread before the loop starts.
    std::mutex Gate;
    std::unique_ptr<AgentRolloutWatcher> Watcher;
    std::shared_ptr<RolloutLoop> Rollout;
    QString LastActivity;
    std::atomic<int> ToolHooks = 0;
    /// The settings' switch as the rollout loop reads it; the settings themselves belong to the UI thread.
    std::atomic<bool> Enabled = true;
};

State& Shared()
{
    static State state;
    return state;
}

QString Bool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString AlertKindName(AgentAlertKind kind)
{
    switch (kind) {
    case AgentAlertKind::Permission: return QStringLiteral("Permission");
    case AgentAlertKind::Input: return QStringLiteral("Input");
    case AgentAlertKind::Finished: return QStringLiteral("Finished");
    }
    return {};
}

bool Holds(const std::vector<AgentKind>& kinds, AgentKind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

QString FolderOf(AgentKind kind)
{
    const CalvetraPaths& paths = AgentsService::Paths();
    return kind == AgentKind::Codex ? paths.CodexDirectory : paths.ClaudeDirectory;
}

QString SessionsFolder()
{
    return QDir(AgentsService::Paths().CodexDirectory).filePath(QStringLiteral("sessions"));
}

AgentSessionStoreEnvironment Environment()
{
    AgentSessionStoreEnvironment environment;
    environment.Settings = [] { return AgentsService::Settings(); };
    environment.MarkVerified = [](AgentKind kind) {
        if (SettingsStore* settings = Shared().Settings)
            settings->Update<AgentsSettings>(AgentsSettings::Key, [kind](const AgentsSettings& record) {
                return record.WithVerified(kind);
            });
    };
    environment.ReadTranscript = [](const QString& path, std::function<void(AgentTranscriptSnapshot)> done) {
        RunInBackground(
            *Shared().Owner, [path] { return AgentTranscriptReader::Snapshot(path); },
            [done](AgentTranscriptSnapshot snapshot) { done(std::move(snapshot)); });
    };
    environment.ResolveHost = [](const QString& sessionId, const AgentAncestry& ancestors,
                                 std::int64_t consoleWindow, AgentKind kind) {
        const QString claude = AgentsService::Paths().ClaudeDirectory;
        RunInBackground(
            *Shared().Owner,
            [ancestors, consoleWindow, kind, claude, lookups = AgentSessionLauncher::SystemLookups()] {
                return AgentHostResolver::Resolve(ancestors, consoleWindow, kind, claude, lookups);
            },
            [sessionId](const AgentHostResolver::Resolution& found) {
                if (AgentSessionStore* store = Shared().Store.get())
                    store->SetHost(sessionId, found.Host, found.SessionName.value_or(QString()));
            });
    };
    environment.IsAlive = &AgentHostSystem::IsAlive;
    // Not under the gate, which a poll holds while it reads files: the watcher guards this set itself, and only
    // the UI thread, this one, sets the watcher.
    environment.FollowRollout = [](const QString& path) {
        if (AgentRolloutWatcher* watcher = Shared().Watcher.get())
            watcher->MarkHookDriven(path);
    };
    environment.AlertRaised = [](const AgentAlert&) {
        if (AgentsService::Settings().PlaysSound)
            AgentHostSystem::PlayNotificationSound();
    };
    return environment;
}

/// Sweeps the store every second while it has anything to look after, and lets the program sleep while it has
/// nothing (most of the day). A sweep that leaves nothing stops the timer; the change that brings a session, a
/// waiting request or an alert starts it again.
void KeepSweeping(AgentSessionStore& store)
{
    Timer* sweep = Shared().Sweep.get();
    if (!sweep)
        return;
    if (!store.HasUpkeep())
        return sweep->Stop();
    if (!sweep->IsRunning())
        sweep->Repeat(Seconds(1), [&store] {
            {
                const auto audit = WorkAudit::Time("agents sweep");
                store.Sweep();
            }
            KeepSweeping(store);
        });
}

/// Copies the relay into place and puts back hooks that an agent's configuration lost. On the pool.
void RefreshRelay(AgentsSettings settings, CalvetraPaths paths, QString bundled)
{
    try {
        if (settings.ConnectedAgents.empty())
            return;
        if (QFileInfo::exists(bundled))
            CalvetraInstaller::InstallHookExecutable(bundled, paths.HookExecutable);
        CalvetraInstaller::SyncInstalledHooks(settings.ConnectedAgents, paths);
    } catch (const std::exception& error) {
        Log::Info("agents: hook sync failed: {0}", error.what());
    }
}

/// Follows Codex's session files for sessions that no hook reports, until cancelled.
void RunRollout(std::shared_ptr<RolloutLoop> loop, UiDispatcher ui)
{
    // A stop ends every pause, the one after a failure too, since Stop waits for the loop.
    const auto wait = [&](std::chrono::milliseconds time) {
        std::unique_lock guard(loop->Lock);
        loop->Wake.wait_for(guard, time, [&] { return loop->Cancelled; });
        return !loop->Cancelled;
    };
    for (;;) {
        {
            std::lock_guard guard(loop->Lock);
            if (loop->Cancelled)
                return;
        }
        try {
            if (Shared().Enabled && QFileInfo(AgentsService::Paths().CodexDirectory).isDir()) {
                std::vector<Json> events;
                {
                    const auto audit = WorkAudit::Time("agents rollout poll");
                    State& state = Shared();
                    std::lock_guard guard(state.Gate);
                    if (state.Watcher)
                        events = state.Watcher->Poll(Now());
                }
                // A post still queued when the loop is stopped finds it cancelled and is dropped.
                for (Json& event : events)
                    ui.Post([loop, event = std::move(event)] {
                        {
                            std::lock_guard guard(loop->Lock);
                            if (loop->Cancelled)
                                return;
                        }
                        if (AgentSessionStore* store = Shared().Store.get())
                            store->Handle(std::make_shared<ObservedAgentEvent>(event));
                    });
            }
            if (!wait(1500ms))
                return;
        } catch (const std::exception& error) {
            Log::Info("agents: rollout watcher failed: {0}", error.what());
            wait(10s);
        }
    }
}

} // namespace

AgentSessionStore* AgentsService::Store()
{
    return Shared().Store.get();
}

QObject* AgentsService::Events()
{
    return Shared().Store.get();
}

AgentsSettings AgentsService::Settings()
{
    SettingsStore* settings = Shared().Settings;
    return settings ? settings->Get<AgentsSettings>(AgentsSettings::Key) : AgentsSettings();
}

const CalvetraPaths& AgentsService::Paths()
{
    static const CalvetraPaths paths = CalvetraPaths::Default();
    return paths;
}

QString AgentsService::BundledHook()
{
    return AppPaths::Program(QStringLiteral("Calvetra/") + RelayFileName());
}

bool AgentsService::IsConnected(AgentKind kind)
{
    return Holds(Settings().ConnectedAgents, kind);
}

void AgentsService::Start(SettingsStore& settings)
{
    State& state = Shared();
    if (state.Store)
        return;
    state.Settings = &settings;
    state.Owner = std::make_unique<QObject>();
    // Before any transcript or rollout file is read.
    AgentFiles::SetOpener(&SharedRead::Open);
    AgentText::SetLocalize([](const QString& english) {
        // Most of these texts have no entry, by design: the English stands, and their absence is not worth a
        // line.
        return AgentText::FromCatalogue(
            english, [](const QString& key) { return Strings::Has(key) ? Strings::Get(key) : key; });
    });
    state.Enabled = Settings().Enabled;
    QObject::connect(&settings, &SettingsStore::KeyChanged, state.Owner.get(), [](const QString& key) {
        if (key == QLatin1String(AgentsSettings::Key))
            Shared().Enabled = AgentsService::Settings().Enabled;
    });
    state.Store = std::make_unique<AgentSessionStore>(Environment());
    AgentSessionStore& store = *state.Store;
    state.Sweep = std::make_unique<Timer>();
    QObject::connect(&store, &AgentSessionStore::Changed, &store, [&store] {
        AgentActivityLayout::Sync(store);
        LogActivity(store);
        KeepSweeping(store);
    });
    LogState(QStringLiteral("start"));
    // On the pool, whose threads Qt made itself: Qt adopts a thread of our own once a file object is made
    // there, and one that ended a moment after the start brought the Windows build down now and then.
    RunInBackground(
        *state.Owner,
        [settings = Settings(), bundled = BundledHook()] { RefreshRelay(settings, Paths(), bundled); }, [] {});

    const UiDispatcher ui(*state.Owner);
    const std::string pipe = AgentPipe::Name();
    state.Server = std::make_unique<AgentBridgeServer>(pipe, [ui](std::shared_ptr<ICalvetraConnection> call) {
        LogHook(*call);
        // A call that never reaches the UI thread is dropped with its last holder, which releases it
        // unanswered.
        ui.Post([call = std::move(call)] {
            if (AgentSessionStore* current = Shared().Store.get())
                current->Handle(call);
            else
                call->Release();
        });
    });
    state.Server->Start();

    {
        std::lock_guard guard(state.Gate);
        state.Watcher = std::make_unique<AgentRolloutWatcher>(SessionsFolder());
    }
    state.Rollout = std::make_shared<RolloutLoop>();
    state.Rollout->Thread.reset(QThread::create(RunRollout, state.Rollout, ui));
    state.Rollout->Thread->setObjectName(QStringLiteral("agents rollout"));
    state.Rollout->Thread->start();
    Log::Info("agents: listening on pipe {0}", QString::fromStdString(pipe));
}

void AgentsService::Stop()
{
    State& state = Shared();
    // Changes that the store raises while it stops start no sweep again.
    state.Sweep.reset();
    if (state.Rollout) {
        {
            std::lock_guard guard(state.Rollout->Lock);
            state.Rollout->Cancelled = true;
        }
        state.Rollout->Wake.notify_all();
        // A poll in progress finishes its files first, which takes a moment; what it posts is dropped.
        if (state.Rollout->Thread)
            state.Rollout->Thread->wait();
        state.Rollout.reset();
    }
    if (state.Store)
        state.Store->Stop();
    if (state.Server) {
        state.Server->Dispose();
        state.Server.reset();
    }
}

std::optional<QString> AgentsService::SetConnected(AgentKind kind, bool connected)
{
    State& state = Shared();
    if (!state.Settings)
        return std::nullopt;
    const QString verb = connected ? QStringLiteral("connect") : QStringLiteral("disconnect");
    try {
        const CalvetraPaths& paths = Paths();
        if (connected) {
            const QString bundled = BundledHook();
            const bool hasBundled = QFileInfo::exists(bundled);
            if (!hasBundled && !QFileInfo::exists(paths.HookExecutable)) {
                Log::Info("agents: connect {0} refused: no hook program at {1} or {2}", AgentName(kind),
                          bundled, paths.HookExecutable);
                return Strings::Get("AgentsHookMissing");
            }
            if (hasBundled && !CalvetraInstaller::InstallHookExecutable(bundled, paths.HookExecutable))
                return Strings::Format("AgentsHookCopyFailed", QDir::toNativeSeparators(paths.HookExecutable));
            CalvetraInstaller::Connect(kind, paths);
        } else {
            CalvetraInstaller::Disconnect(kind, paths);
        }
        state.Settings->Update<AgentsSettings>(
            AgentsSettings::Key, [&](const AgentsSettings& record) { return record.With(kind, connected); });
        LogState((connected ? QStringLiteral("connected ") : QStringLiteral("disconnected ")) +
                 AgentName(kind));
        return std::nullopt;
    } catch (const std::exception& error) {
        Log::Info("agents: {0} {1} failed: {2}", verb, AgentName(kind), Describe(error));
        return QString::fromStdString(error.what());
    }
}

void AgentsService::Open(const QString& sessionId)
{
    AgentSessionStore* store = Store();
    if (!store)
        return;
    const std::optional<AgentSession> session = store->Session(sessionId);
    if (!session)
        return;
    AgentSessionLauncher::Open(*session);
    store->Acknowledge(sessionId);
}

void AgentsService::Reply(const QString& text, const QString& sessionId,
                          std::function<void(AgentReplyResult)> done)
{
    AgentSessionStore* store = Store();
    const QString trimmed = text.trimmed();
    const std::optional<AgentSession> session = store ? store->Session(sessionId) : std::nullopt;
    if (trimmed.isEmpty() || !session) {
        done({});
        return;
    }
    AgentSessionLauncher::Reply(
        *Shared().Owner, trimmed, *session,
        [trimmed, sessionId, done](std::optional<AgentSessionLauncher::ReplyOutcome> outcome) {
            // Without a clipboard the text is nowhere but in the reply box, which keeps it.
            if (!outcome) {
                done({.Attempted = false, .Outcome = AgentSessionLauncher::ReplyOutcome::Copied});
                return;
            }
            if (*outcome != AgentSessionLauncher::ReplyOutcome::Copied)
                if (AgentSessionStore* current = Store())
                    current->NoteReplySent(trimmed, sessionId);
            done({.Attempted = true, .Outcome = *outcome});
        });
}

void AgentsService::LogState(const QString& reason)
{
    try {
        const AgentsSettings settings = Settings();
        const CalvetraPaths& paths = Paths();
        Log::Info("agents: " + reason + ": enabled " + Bool(settings.Enabled) + ", working activity " +
                  Bool(settings.ShowWorkingActivity) + ", finished " + Bool(settings.NotifyFinished) +
                  ", attention " + Bool(settings.NotifyAttention) + "; hook program bundled " +
                  Bool(QFileInfo::exists(BundledHook())) + ", installed " +
                  Bool(QFileInfo::exists(paths.HookExecutable)) + " (" +
                  QDir::toNativeSeparators(paths.HookExecutable) + ")");
        for (const AgentKind kind : {AgentKind::Claude, AgentKind::Codex}) {
            const QString folder = FolderOf(kind);
            Log::Info(
                "agents: " + AgentName(kind) + ": folder " +
                (QFileInfo(folder).isDir() ? QStringLiteral("found") : QStringLiteral("missing")) + " (" +
                QDir::toNativeSeparators(folder) + "), connected in settings " +
                Bool(Holds(settings.ConnectedAgents, kind)) + ", hooks in " +
                (kind == AgentKind::Claude ? QStringLiteral("settings.json") : QStringLiteral("hooks.json")) +
                " " + Bool(CalvetraInstaller::IsConnected(kind, paths)) + ", hooks reached the app before " +
                Bool(Holds(settings.HooksVerified, kind)));
        }
        Log::Info("agents: Codex session files (followed without hooks) " +
                  (QFileInfo(SessionsFolder()).isDir() ? QStringLiteral("found") : QStringLiteral("missing")) +
                  " (" + QDir::toNativeSeparators(SessionsFolder()) + ")");
    } catch (const std::exception& error) {
        Log::Info("agents: state not logged: {0}", error.what());
    }
}

void AgentsService::LogHook(const ICalvetraConnection& connection)
{
    const Json& event = connection.Event();
    const auto text = [&](std::string_view name) -> std::optional<QString> {
        const Json* value = event.IsObject() ? event.Find(name) : nullptr;
        if (!value || !value->IsString())
            return std::nullopt;
        const std::string_view bytes = *value->AsString();
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    };
    const QString name = text("hook_event_name").value_or(text("type").value_or(QStringLiteral("?")));
    if (name == QLatin1String("PreToolUse") || name == QLatin1String("PostToolUse")) {
        if (++Shared().ToolHooks > 6)
            return;
    }
    Log::Info("agents: hook {0} {1} session {2} pid {3}", AgentName(connection.Agent()), name,
              text("session_id").value_or(QString()).left(8), connection.HookPid());
}

void AgentsService::LogActivity(const AgentSessionStore& store)
{
    QStringList kinds;
    for (const AgentKind kind : store.WorkingKinds())
        kinds << AgentName(kind);
    const QString text =
        "working " + Bool(store.IsWorkingActivityActive()) + " [" + kinds.join(',') + "], alert " +
        (store.CurrentAlert() ? AlertKindName(store.CurrentAlert()->Kind) : QStringLiteral("none")) +
        ", sessions " + QString::number(store.OrderedSessions().size());
    State& state = Shared();
    if (text == state.LastActivity)
        return;
    state.LastActivity = text;
    Log::Info("agents: " + text);
}

} // namespace VorleQuib
