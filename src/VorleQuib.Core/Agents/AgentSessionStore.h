#pragma once

#include "VorleQuib.Core/AgentWire/CalvetraConnection.h"
#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/Agents/AgentTranscript.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace VorleQuib {

/// What the store asks of the world outside. Each callback comes back on the UI thread.
struct AgentSessionStoreEnvironment {
    std::function<Instant()> Now = [] { return VorleQuib::Now(); };
    std::function<AgentsSettings()> Settings = [] { return AgentsSettings(); };
    /// A hook of this kind has called in.
    std::function<void(AgentKind)> MarkVerified = [](AgentKind) {};
    std::function<void(const QString& path, std::function<void(AgentTranscriptSnapshot)> done)> ReadTranscript =
        [](const QString& path, const std::function<void(AgentTranscriptSnapshot)>& done) {
            done(AgentTranscriptReader::Snapshot(path));
        };
    /// Finds the application that hosts an agent from the relay's parents as they were when its call arrived,
    /// and answers through SetHost; none: no resolution.
    std::function<void(const QString& sessionId, const AgentAncestry& ancestors, std::int64_t consoleWindow,
                       AgentKind kind)>
        ResolveHost;
    std::function<bool(std::int32_t processId)> IsAlive = [](std::int32_t) { return true; };
    /// This Codex transcript is driven by hooks from now on.
    std::function<void(const QString& path)> FollowRollout = [](const QString&) {};
    /// An alert appeared while none was showing.
    std::function<void(const AgentAlert&)> AlertRaised = [](const AgentAlert&) {};
};

/// The coding agents' sessions, the permission requests that wait with their open hook calls, and the one alert
/// that the overlay shows. Everything happens on the UI thread; Changed follows every change callers should
/// see.
class AgentSessionStore : public QObject {
    Q_OBJECT
public:
    static constexpr auto FinishedAlertTime = std::chrono::seconds(3);
    static constexpr auto InputAlertTime = std::chrono::seconds(12);
    static constexpr auto StaleSession = std::chrono::minutes(30);
    static constexpr auto ThinkingSilence = std::chrono::minutes(5);
    static constexpr auto WorkingSilence = std::chrono::minutes(15);
    static constexpr auto InterruptionPeriod = std::chrono::seconds(10);
    static constexpr auto InterruptionQuiet = std::chrono::seconds(8);
    static constexpr std::size_t MaxSteps = 40;

    explicit AgentSessionStore(AgentSessionStoreEnvironment environment = {});
    ~AgentSessionStore() override;

    void Handle(std::shared_ptr<ICalvetraConnection> connection);
    /// Answers the session's permission request; with `requestId`, only while that request is the one it holds,
    /// so that a tap on a card that was just being replaced never approves a request the user did not see.
    void Decide(AgentPermissionDecision decision, const QString& sessionId,
                const std::optional<Guid>& requestId = std::nullopt);
    void Answer(const QString& answer, const QString& sessionId);
    /// The user sent a prompt to the agent from the overlay.
    void NoteReplySent(const QString& text, const QString& sessionId);
    /// The user has looked at the session.
    void Acknowledge(const QString& sessionId);
    void SetHost(const QString& sessionId, const AgentHost& host, const QString& title);
    /// Releases every waiting hook call; sessions and the alert stay.
    void Stop();
    /// Once a second, while HasUpkeep.
    void Sweep();
    /// Whether Sweep has anything to look after: a session, a request waiting for its answer or an alert. Any
    /// change that gives it something raises Changed.
    bool HasUpkeep() const { return !sessions_.empty() || !pending_.empty() || currentAlert_.has_value(); }

    void Present(AgentAlert alert);
    /// An empty list matches every kind.
    void ClearAlert(const QString& sessionId, const std::vector<AgentAlertKind>& kinds);
    void SurfaceWaitingSession(const std::optional<QString>& skip);
    bool AdvanceAlertCore(Instant now);
    void CheckInterruptions(Instant now);

    std::vector<AgentSession> OrderedSessions() const;
    std::vector<AgentSession> ActiveSessions() const;
    std::vector<AgentSession> AttentionSessions() const;
    std::vector<AgentKind> WorkingKinds() const;
    bool IsWorkingActivityActive() const;
    std::optional<AgentSession> Session(const std::optional<QString>& id) const;
    std::vector<AgentSession> SessionsFor(AgentKind kind) const;

    const std::optional<AgentAlert>& CurrentAlert() const { return currentAlert_; }
    bool AlertCollapsed() const { return alertCollapsed_; }
    std::optional<Instant> AlertUntil() const { return alertUntil_; }
    const std::optional<QString>& FocusSessionId() const { return focusSessionId_; }
    void SetFocusSessionId(std::optional<QString> id) { focusSessionId_ = std::move(id); }
    const std::map<QString, std::shared_ptr<ICalvetraConnection>>& PendingPermissions() const
    {
        return pending_;
    }
    const std::set<QString>& ResolvingHosts() const { return resolvingHosts_; }

    /// The first line, at most 120 characters.
    static QString FirstLine(const QString& text);
    /// The first paragraph without emphasis marks, at most 280 characters.
    static QString FirstParagraph(const QString& text);
    /// The prompt without the markup that agents wrap around the user's own words.
    static std::optional<QString> ReadablePrompt(const std::optional<QString>& text);
    static QString JoinNonEmpty(const QStringList& parts);

signals:
    void Changed();

private:
    AgentSession* Find(const QString& id);
    AgentSession& FindOrCreate(const ICalvetraConnection& connection, const QString& id, Instant now);
    void StartHostResolution(const ICalvetraConnection& connection, const QString& id);
    void NoteArrival(const ICalvetraConnection& connection, const QString& id);
    void ToolFinished(const QString& id, const QString& name, const Json& event, Instant now);
    void PermissionRequested(std::shared_ptr<ICalvetraConnection> connection, const QString& id, Instant now);
    void Notified(const ICalvetraConnection& connection, const QString& id, Instant now);
    void FinishTurn(const QString& id, Instant now);
    void Refresh(const QString& id, std::function<void()> followUp = {});
    /// The waiting call of the session, taken out of the table.
    std::shared_ptr<ICalvetraConnection> TakePending(const QString& id);
    void ReleasePending(const QString& id);
    AgentAlert NewAlert(AgentAlertKind kind, const QString& id, AgentKind agent, const QString& title,
                        const QString& detail, Instant now) const;

    AgentSessionStoreEnvironment environment_;
    std::vector<AgentSession> sessions_;
    std::map<QString, std::shared_ptr<ICalvetraConnection>> pending_;
    std::set<QString> resolvingHosts_;
    std::optional<AgentAlert> currentAlert_;
    std::optional<QString> focusSessionId_;
    bool alertCollapsed_ = false;
    Instant lastInterruptionCheck_ = Instant::min();
    std::optional<Instant> alertUntil_;
};

} // namespace VorleQuib
