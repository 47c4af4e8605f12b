#pragma once

#include "VorleQuib.App/Features/Agents/AgentSessionLauncher.h"
#include "VorleQuib.Core/AgentWire/CalvetraConnection.h"
#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/Agents/CalvetraInstaller.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace VorleQuib {

class AgentSessionStore;
class SettingsStore;

/// What became of a reply typed in the overlay.
struct AgentReplyResult {
    /// False when nothing was sent anywhere: a blank text, a session that has gone, or no clipboard.
    bool Attempted = false;
    AgentSessionLauncher::ReplyOutcome Outcome = AgentSessionLauncher::ReplyOutcome::Pasted;
};

/// How the coding agents join the program: the session store fed by the hook pipe and by Codex's session files,
/// the sweep, connecting the agents, and acting on a session's host. UI thread, apart from what it says runs
/// elsewhere.
class AgentsService {
public:
    /// Once, after every feature registered.
    static void Start(SettingsStore& settings);
    /// Releases every waiting hook call and closes the pipe; the store keeps its last state for the views.
    static void Stop();

    /// Nothing before Start.
    static AgentSessionStore* Store();
    /// Lives from Start for the rest of the run; views subscribe with it as the context of their connections.
    static QObject* Events();
    /// The stored record, or its defaults before Start.
    static AgentsSettings Settings();
    static const CalvetraPaths& Paths();
    /// The relay shipped beside the program.
    static QString BundledHook();

    static bool IsConnected(AgentKind kind);
    /// Nothing on success (and before Start), else the text to show the user.
    static std::optional<QString> SetConnected(AgentKind kind, bool connected);
    static void Open(const QString& sessionId);
    /// `done` runs on the UI thread.
    static void Reply(const QString& text, const QString& sessionId,
                      std::function<void(AgentReplyResult)> done);

    static void LogState(const QString& reason);
    static void LogHook(const ICalvetraConnection& connection);
    static void LogActivity(const AgentSessionStore& store);
};

} // namespace VorleQuib
