/*
 * Turns hook events from coding agents, and events made up from Codex rollout files, into one list
 * of sessions with a phase, steps, a possible permission request and alerts. Handle is the way in:
 * it names the session, finds or creates it, then hands over to the method for that event. A
 * permission request keeps its connection in pending_ until Decide, Answer, a later event or Stop
 * takes it out, and other events let theirs go at once. Transcript reads and host lookups can
 * answer later through callbacks, which must look their session up again by id. Nothing here takes
 * a lock, so calls and callbacks must not overlap.
 */
#include "VorleQuib.Core/Agents/AgentSessionStore.h"

#include "VorleQuib.Core/Agents/AgentJson.h"
#include "VorleQuib.Core/Agents/AgentStepFactory.h"
#include "VorleQuib.Core/Agents/AgentText.h"
#include "VorleQuib.Core/Agents/CalvetraResponses.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace VorleQuib {
namespace {

using AgentJson::Str;

// Treats an empty string like a missing key, so that an event with a blank field cannot wipe a
// value the session already has.
std::optional<QString> NonEmptyStr(const Json& event, std::string_view key)
{
    std::optional<QString> text = Str(&event, key);
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Gives one key for spellings of the same Windows path: "C:\Work\A.jsonl" and "c:/work/a.jsonl"
// both become "c:/work/a.jsonl". Use it for comparing, not for opening files.
QString SamePathKey(QString path)
{
    return path.replace('\\', '/').toCaseFolded();
}

} // namespace

AgentSessionStore::AgentSessionStore(AgentSessionStoreEnvironment environment)
    : environment_(std::move(environment))
{
}

AgentSessionStore::~AgentSessionStore() = default;

// The pointer leads into the sessions_ vector, so adding or erasing a session can leave it
// dangling. Look the session up again after anything that may do either.
AgentSession* AgentSessionStore::Find(const QString& id)
{
    const auto found = std::find_if(sessions_.begin(), sessions_.end(),
                                    [&](const AgentSession& session) { return session.Id == id; });
    return found == sessions_.end() ? nullptr : &*found;
}

void AgentSessionStore::StartHostResolution(const ICalvetraConnection& connection, const QString& id)
{
    // The relay has usually ended by the time anything could look for its parents, so only the chain that the
    // call recorded on arrival can be resolved.
    if (!environment_.ResolveHost || !connection.FromPipe() || connection.HookPid() <= 0 ||
        connection.Ancestors().empty())
        return;
    // The set holds the ids whose lookup is still out, so a burst of events starts one lookup and
    // not one each. SetHost takes the id out again.
    if (resolvingHosts_.insert(id).second)
        environment_.ResolveHost(id, connection.Ancestors(), connection.ConsoleWindow(), connection.Agent());
}

// Returns the session for this id, adding an idle one titled with the last part of its folder if
// there is none. The reference holds only until sessions_ next grows or shrinks.
AgentSession& AgentSessionStore::FindOrCreate(const ICalvetraConnection& connection, const QString& id,
                                              Instant now)
{
    if (AgentSession* session = Find(id)) {
        // As long as no agent process is known, each further event may try the lookup again, since
        // an earlier one may have had no usable ancestors or brought no result.
        if (!session->Host.AgentPid)
            StartHostResolution(connection, id);
        // Host resolution answers later, so the session is looked up again.
        return *Find(id);
    }
    AgentSession session;
    session.Id = id;
    session.Kind = connection.Agent();
    session.Cwd = Str(&connection.Event(), "cwd").value_or(QString());
    session.Title = AgentJson::LastPathComponent(session.Cwd);
    session.Phase = AgentPhase::Idle;
    session.TranscriptPath = Str(&connection.Event(), "transcript_path");
    session.UpdatedAt = session.StartedAt = now;
    sessions_.push_back(std::move(session));
    // Runs after the session is stored, so that an answer arriving during the call already finds
    // it in SetHost.
    StartHostResolution(connection, id);
    return *Find(id);
}

// Called for events from the pipe only, because only those prove that the agent's hooks work. It
// can erase sessions, so it must run before the caller takes a reference to one.
void AgentSessionStore::NoteArrival(const ICalvetraConnection& connection, const QString& id)
{
    const AgentsSettings settings = environment_.Settings();
    if (std::find(settings.HooksVerified.begin(), settings.HooksVerified.end(), connection.Agent()) ==
        settings.HooksVerified.end())
        environment_.MarkVerified(connection.Agent());
    const std::optional<QString> transcript = NonEmptyStr(connection.Event(), "transcript_path");
    if (connection.Agent() != AgentKind::Codex || !transcript)
        return;
    environment_.FollowRollout(*transcript);
    const QString key = SamePathKey(*transcript);
    // The same rollout file may already be listed under another id, which would show one Codex
    // session twice. The other entry goes, unless a permission request is still waiting on it.
    std::erase_if(sessions_, [&](const AgentSession& session) {
        return session.Id != id && session.TranscriptPath && SamePathKey(*session.TranscriptPath) == key &&
               !pending_.contains(session.Id);
    });
}

AgentAlert AgentSessionStore::NewAlert(AgentAlertKind kind, const QString& id, AgentKind agent,
                                       const QString& title, const QString& detail, Instant now) const
{
    AgentAlert alert;
    alert.Kind = kind;
    alert.SessionId = id;
    alert.Agent = agent;
    alert.Title = title;
    alert.Detail = detail;
    alert.CreatedAt = now;
    return alert;
}

// Applies one event to its session. The order matters: arrival notes first, then the fields common
// to all events, then the connection's release, and last the change that belongs to the event's
// name.
void AgentSessionStore::Handle(std::shared_ptr<ICalvetraConnection> connection)
{
    if (!connection)
        return;
    const Json& event = connection->Event();
    // Events without hook_event_name are named by their "type" instead; without either, the name
    // stays unset, no branch below matches, and only the common fields are updated.
    std::optional<QString> name = Str(&event, "hook_event_name");
    if (!name)
        name = Str(&event, "type");
    std::optional<QString> id = Str(&event, "session_id");
    // The keys are tried in turn and the first one present wins, so session_id beats both
    // spellings of the thread id.
    for (const char* key : {"thread_id", "thread-id"})
        if (!id)
            id = Str(&event, key);
    // With no id at all the process id stands in: a Codex event from process 4120 lands in
    // "codex-4120". Events from the same process thus share a session.
    if (!id)
        id = (connection->Agent() == AgentKind::Codex ? QStringLiteral("codex-") : QStringLiteral("claude-")) +
             QString::number(connection->HookPid());
    const Instant now = environment_.Now();

    // This event ends a turn by itself and skips the common part below. FinishTurn emits Changed,
    // so returning early loses no signal.
    if (name == "agent-turn-complete") {
        connection->Release();
        AgentSession& session = FindOrCreate(*connection, *id, now);
        if (auto message = Str(&event, "last-assistant-message"))
            session.LastMessage = message;
        FinishTurn(*id, now);
        return;
    }

    if (connection->FromPipe())
        NoteArrival(*connection, *id);
    {
        AgentSession& session = FindOrCreate(*connection, *id, now);
        if (auto cwd = NonEmptyStr(event, "cwd"))
            session.Cwd = *cwd;
        if (auto transcript = NonEmptyStr(event, "transcript_path"))
            session.TranscriptPath = transcript;
        if (auto title = NonEmptyStr(event, "session_title"))
            session.Title = *title;
        if (!session.Host.AppPid && !session.Host.AppId)
            if (auto bundle = Str(&event, "host_bundle_id"))
                session.Host.AppId = bundle;
        session.UpdatedAt = now;
    }

    // A permission request is the one event that gets an answer, so its connection has to stay
    // open past this point.
    if (name != "PermissionRequest")
        connection->Release();

    if (name == "SessionStart") {
        AgentSession& session = *Find(*id);
        // A question still waiting for the user must not be hidden by a start event that comes in
        // meanwhile.
        if (session.Phase != AgentPhase::NeedsPermission)
            session.Phase = AgentPhase::Idle;
    } else if (name == "UserPromptSubmit") {
        AgentSession& session = *Find(*id);
        session.Prompt = ReadablePrompt(Str(&event, "prompt"));
        session.Steps.clear();
        session.Permission = nullptr;
        session.TurnStartedAt = now;
        session.Phase = AgentPhase::Thinking;
        // The phase is already Thinking here, so ReleasePending lets go of an old request's
        // connection without moving the session to Working.
        ReleasePending(*id);
        ClearAlert(*id, {});
        Refresh(*id);
    } else if (name == "PreToolUse") {
        AgentSession& session = *Find(*id);
        AgentStep step = AgentStepFactory::Step(event, now);
        // A repeated event with the same step id replaces the step where it stands, so the list
        // shows it once and in its first position.
        const auto same = std::find_if(session.Steps.begin(), session.Steps.end(),
                                       [&](const AgentStep& existing) { return existing.Id == step.Id; });
        if (same != session.Steps.end()) {
            *same = std::move(step);
        } else {
            session.Steps.push_back(std::move(step));
            // Drops the oldest steps and keeps the newest MaxSteps; one step over the limit
            // removes exactly one from the front.
            if (session.Steps.size() > MaxSteps)
                session.Steps.erase(session.Steps.begin(), session.Steps.end() - MaxSteps);
        }
        // While a request is open, another tool starting must not take the session out of
        // NeedsPermission.
        if (session.Phase != AgentPhase::NeedsPermission)
            session.Phase = AgentPhase::Working;
        // Covers a turn whose prompt event was not seen, for example when the session is first
        // noticed halfway through; the first tool then counts as the start.
        if (!session.TurnStartedAt)
            session.TurnStartedAt = now;
        Refresh(*id);
    } else if (name == "PostToolUse" || name == "PostToolUseFailure") {
        ToolFinished(*id, *name, event, now);
    } else if (name == "PermissionRequest") {
        PermissionRequested(connection, *id, now);
    } else if (name == "Notification") {
        Notified(*connection, *id, now);
    } else if (name == "Stop") {
        if (auto message = Str(&event, "last_assistant_message"))
            Find(*id)->LastMessage = message;
        FinishTurn(*id, now);
    } else if (name == "SessionEnd") {
        // Goes before the erase, so that a waiting connection is released and does not stay in
        // pending_ under an id that has no session.
        ReleasePending(*id);
        std::erase_if(sessions_, [&](const AgentSession& session) { return session.Id == *id; });
        ClearAlert(*id, {});
    }
    // Also reached for names no branch handles, since the common fields above may have changed all
    // the same.
    emit Changed();
}

// Closes the step that the event belongs to and works out the phase again. The session must exist,
// which Handle ensures before calling.
void AgentSessionStore::ToolFinished(const QString& id, const QString& name, const Json& event, Instant now)
{
    const bool failed = name == "PostToolUseFailure" || AgentStepFactory::ResponseFailed(event);
    const QString stepId = AgentStepFactory::StepId(event);
    const QString tool = Str(&event, "tool_name").value_or(QString());
    AgentSession* session = Find(id);
    auto& steps = session->Steps;
    auto found =
        std::find_if(steps.rbegin(), steps.rend(), [&](const AgentStep& step) { return step.Id == stepId; });
    // Without a step of that id, the newest running step of the same tool is taken. If there is
    // none either, no step changes, but phase and alerts are still updated.
    if (found == steps.rend())
        found = std::find_if(steps.rbegin(), steps.rend(), [&](const AgentStep& step) {
            return step.ToolName == tool && step.State == AgentStepState::Running;
        });
    if (found != steps.rend()) {
        AgentStep step = *found;
        step.State = failed ? AgentStepState::Failed : AgentStepState::Done;
        step.FinishedAt = now;
        *found = AgentStepFactory::Complete(step, event);
    }
    // The agent went ahead, so the question was settled elsewhere.
    if (session->Permission)
        ReleasePending(id);
    session = Find(id);
    // With two tools running, the first to finish leaves the session Working; after the second
    // nothing runs and it goes back to Thinking.
    const bool running = std::any_of(session->Steps.begin(), session->Steps.end(), [](const AgentStep& step) {
        return step.State == AgentStepState::Running;
    });
    session->Phase = running ? AgentPhase::Working : AgentPhase::Thinking;
    ClearAlert(id, {AgentAlertKind::Permission, AgentAlertKind::Input});
}

void AgentSessionStore::PermissionRequested(std::shared_ptr<ICalvetraConnection> connection, const QString& id,
                                            Instant now)
{
    // A session holds at most one waiting connection. The older one must go before the new one is
    // stored below, or this call would release the new one.
    ReleasePending(id);
    const std::shared_ptr<AgentPermissionRequest> request =
        AgentStepFactory::Permission(connection->Event(), now);
    const Json& event = connection->Event();
    pending_[id] = connection;
    AgentSession& session = *Find(id);
    // PreToolUse may already have added a running step for this tool; a second one is added only
    // when it has not.
    const bool running = std::any_of(session.Steps.begin(), session.Steps.end(), [&](const AgentStep& step) {
        return step.ToolName == request->ToolName && step.State == AgentStepState::Running;
    });
    if (!running)
        session.Steps.push_back(AgentStepFactory::Step(event, now));
    session.Permission = request;
    session.Phase = AgentPhase::NeedsPermission;
    focusSessionId_ = id;
    const QString agent = AgentName(connection->Agent());
    // A request that carries a question is shown as input wanted, with the question as its detail;
    // otherwise the detail is made of title and subject.
    const bool question = request->Question.has_value();
    Present(NewAlert(question ? AgentAlertKind::Input : AgentAlertKind::Permission, id, connection->Agent(),
                     question ? AgentText::Format("{0} has a question", agent)
                              : AgentText::Format("{0} needs permission", agent),
                     question ? *request->Question : JoinNonEmpty({request->Title, request->Subject}), now));
}

void AgentSessionStore::Notified(const ICalvetraConnection& connection, const QString& id, Instant now)
{
    const QString type = Str(&connection.Event(), "notification_type").value_or(QString());
    const QString message = Str(&connection.Event(), "message").value_or(QString());
    const QString agent = AgentName(connection.Agent());
    AgentSession& session = *Find(id);
    // Either sign is enough: the exact type, or the word "permission" anywhere in the message, in
    // any case. This test comes first, so such a message wins over the input types below.
    if (type == "permission_prompt" || message.contains(QStringLiteral("permission"), Qt::CaseInsensitive)) {
        // With a request in hand the overlay already asks; without one nothing can be answered from here.
        if (session.Permission)
            return;
        session.Phase = AgentPhase::NeedsInput;
        Present(NewAlert(AgentAlertKind::Permission, id, connection.Agent(),
                         AgentText::Format("{0} needs permission", agent), message, now));
    } else if (type == "elicitation_dialog" || type == "agent_needs_input" || type.isEmpty()) {
        session.Phase = AgentPhase::NeedsInput;
        Present(NewAlert(AgentAlertKind::Input, id, connection.Agent(),
                         AgentText::Format("{0} needs you", agent), message, now));
    }
}

// Ends the turn at once, then announces it after the transcript has been read, so that the alert
// can quote the latest message.
void AgentSessionStore::FinishTurn(const QString& id, Instant now)
{
    ReleasePending(id);
    if (AgentSession* session = Find(id)) {
        // Steps still running get closed with the turn, or they would go on showing as running in
        // a finished session.
        for (AgentStep& step : session->Steps)
            if (step.State == AgentStepState::Running) {
                step.State = AgentStepState::Done;
                step.FinishedAt = now;
            }
        session->Phase = AgentPhase::Done;
        session->Permission = nullptr;
    }
    // The read may answer after the store is destroyed; the guarded pointer is then null and the
    // callback does nothing.
    QPointer<AgentSessionStore> self(this);
    Refresh(id, [self, id] {
        if (!self)
            return;
        const AgentSession* session = self->Find(id);
        // A new prompt may have arrived during the read. The phase is then no longer Done, and an
        // alert for the old turn would be out of date.
        if (!session || session->Phase != AgentPhase::Done)
            return;
        const QString detail = session->LastMessage ? FirstLine(*session->LastMessage)
                                                    : AgentText::Localize(QStringLiteral("Task complete"));
        self->Present(self->NewAlert(AgentAlertKind::Finished, id, session->Kind, session->Title, detail,
                                     self->environment_.Now()));
        emit self->Changed();
    });
    emit Changed();
}

// Updates message and title from the transcript, then runs followUp. Without a session or
// transcript path followUp runs straight away, inside this call, so callers must not count on it
// being late.
void AgentSessionStore::Refresh(const QString& id, std::function<void()> followUp)
{
    const AgentSession* session = Find(id);
    if (!session || !session->TranscriptPath) {
        if (followUp)
            followUp();
        return;
    }
    QPointer<AgentSessionStore> self(this);
    environment_.ReadTranscript(*session->TranscriptPath,
                                [self, id, followUp = std::move(followUp)](AgentTranscriptSnapshot snapshot) {
                                    if (!self)
                                        return;
                                    if (AgentSession* found = self->Find(id)) {
                                        const AgentSession before = *found;
                                        if (snapshot.LastAssistantText)
                                            found->LastMessage = snapshot.LastAssistantText;
                                        // A transcript title wins. Otherwise the prompt's first
                                        // line is used, but only while the title is still the
                                        // project name, so a title set from elsewhere stays.
                                        if (snapshot.Title)
                                            found->Title = *snapshot.Title;
                                        else if (found->Prompt && found->Title == found->ProjectName())
                                            found->Title = FirstLine(*found->Prompt);
                                        // Unchanged data raises no signal. With a follow-up none
                                        // is raised here either; the one from FinishTurn emits
                                        // after it has presented its alert.
                                        if (!(before == *found) && !followUp)
                                            emit self->Changed();
                                    }
                                    if (followUp)
                                        followUp();
                                });
}

// Hands the connection over and forgets it, so that no two callers can reply on the same one. Null
// means nothing was waiting.
std::shared_ptr<ICalvetraConnection> AgentSessionStore::TakePending(const QString& id)
{
    const auto entry = pending_.find(id);
    if (entry == pending_.end())
        return nullptr;
    std::shared_ptr<ICalvetraConnection> connection = std::move(entry->second);
    pending_.erase(entry);
    return connection;
}

// Lets a request go without a decision. The session is tidied even if no connection was stored,
// and a phase other than NeedsPermission is left alone.
void AgentSessionStore::ReleasePending(const QString& id)
{
    if (const auto connection = TakePending(id))
        connection->Release();
    if (AgentSession* session = Find(id)) {
        session->Permission = nullptr;
        if (session->Phase == AgentPhase::NeedsPermission)
            session->Phase = AgentPhase::Working;
    }
}

void AgentSessionStore::Decide(AgentPermissionDecision decision, const QString& sessionId,
                               const std::optional<Guid>& requestId)
{
    AgentSession* session = Find(sessionId);
    // The request id guards against a late click: if a newer request has replaced the one on
    // screen, the ids differ and nothing is decided. Without an id the current request is meant.
    if (!session || !session->Permission || (requestId && session->Permission->Id != *requestId))
        return;
    if (const auto connection = TakePending(sessionId))
        connection->Reply(CalvetraResponses::Permission(decision, session->Kind, &connection->Event()));
    if (decision == AgentPermissionDecision::Deny) {
        // Read before Permission is reset further down, as the tool's name is only to be had from
        // the request.
        const QString tool = session->Permission->ToolName;
        const auto running =
            std::find_if(session->Steps.rbegin(), session->Steps.rend(), [&](const AgentStep& step) {
                return step.ToolName == tool && step.State == AgentStepState::Running;
            });
        if (running != session->Steps.rend())
            running->State = AgentStepState::Failed;
    }
    session->Permission = nullptr;
    session->Phase = decision == AgentPermissionDecision::Deny ? AgentPhase::Thinking : AgentPhase::Working;
    session->UpdatedAt = environment_.Now();
    ClearAlert(sessionId, {});
    emit Changed();
}

// Answers a question by allowing the request and sending question and answer along as a pair. The
// question is read from Permission, so that may be cleared only afterwards.
void AgentSessionStore::Answer(const QString& answer, const QString& sessionId)
{
    AgentSession* session = Find(sessionId);
    if (!session || !session->Permission)
        return;
    if (const auto connection = TakePending(sessionId))
        connection->Reply(CalvetraResponses::Permission(
            AgentPermissionDecision::Allow, session->Kind, &connection->Event(),
            std::pair(session->Permission->Question.value_or(QString()), answer)));
    session->Permission = nullptr;
    session->Phase = AgentPhase::Thinking;
    session->UpdatedAt = environment_.Now();
    ClearAlert(sessionId, {});
    emit Changed();
}

// Starts a new turn as soon as a reply is sent from here, without waiting for the agent's own
// prompt event. Blank text is ignored.
void AgentSessionStore::NoteReplySent(const QString& text, const QString& sessionId)
{
    const QString trimmed = text.trimmed();
    AgentSession* session = Find(sessionId);
    if (trimmed.isEmpty() || !session)
        return;
    const Instant now = environment_.Now();
    session->Prompt = trimmed;
    session->Phase = AgentPhase::Thinking;
    session->Steps.clear();
    session->TurnStartedAt = now;
    session->UpdatedAt = now;
    ClearAlert(sessionId, {});
    emit Changed();
}

// The user has seen the session. Input and finished alerts are cleared, while a permission alert
// stays up because looking at it does not answer it.
void AgentSessionStore::Acknowledge(const QString& sessionId)
{
    AgentSession* session = Find(sessionId);
    if (!session)
        return;
    const bool phaseChanged = session->Phase == AgentPhase::NeedsInput;
    if (phaseChanged)
        session->Phase = AgentPhase::Done;
    if (currentAlert_ && currentAlert_->SessionId == sessionId &&
        (currentAlert_->Kind == AgentAlertKind::Input || currentAlert_->Kind == AgentAlertKind::Finished)) {
        ClearAlert(sessionId, {AgentAlertKind::Input, AgentAlertKind::Finished});
        emit Changed();
    } else if (phaseChanged) {
        emit Changed();
    }
}

void AgentSessionStore::SetHost(const QString& sessionId, const AgentHost& host, const QString& title)
{
    // Done even if the session has gone, so that a later session with the same id can start a
    // lookup again.
    resolvingHosts_.erase(sessionId);
    AgentSession* session = Find(sessionId);
    if (!session)
        return;
    session->Host = host;
    if (!title.isEmpty())
        session->Title = title;
    emit Changed();
}

void AgentSessionStore::Stop()
{
    for (const auto& [id, connection] : pending_)
        if (connection->FromPipe())
            connection->Release();
    pending_.clear();
}

std::vector<AgentSession> AgentSessionStore::OrderedSessions() const
{
    std::vector<AgentSession> ordered = sessions_;
    // Sessions needing attention come first, then active ones, then the rest, each group newest
    // first. A waiting session from 10:00 thus stands before an active one from 10:05. The sort
    // works on a copy, so sessions_ keeps its order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const AgentSession& a, const AgentSession& b) {
        if (NeedsAttention(a.Phase) != NeedsAttention(b.Phase))
            return NeedsAttention(a.Phase);
        if (IsActive(a.Phase) != IsActive(b.Phase))
            return IsActive(a.Phase);
        return a.UpdatedAt > b.UpdatedAt;
    });
    return ordered;
}

std::vector<AgentSession> AgentSessionStore::ActiveSessions() const
{
    std::vector<AgentSession> active;
    std::copy_if(sessions_.begin(), sessions_.end(), std::back_inserter(active),
                 [](const AgentSession& session) { return IsActive(session.Phase); });
    return active;
}

std::vector<AgentSession> AgentSessionStore::AttentionSessions() const
{
    std::vector<AgentSession> waiting;
    std::copy_if(sessions_.begin(), sessions_.end(), std::back_inserter(waiting),
                 [](const AgentSession& session) { return NeedsAttention(session.Phase); });
    return waiting;
}

// Lists each kind once, by its latest active session: Codex at 10:05, another kind at 10:03 and
// Codex at 10:01 give Codex, then the other.
std::vector<AgentKind> AgentSessionStore::WorkingKinds() const
{
    std::vector<AgentSession> active = ActiveSessions();
    std::stable_sort(active.begin(), active.end(),
                     [](const AgentSession& a, const AgentSession& b) { return a.UpdatedAt > b.UpdatedAt; });
    std::vector<AgentKind> kinds;
    for (const AgentSession& session : active)
        if (std::find(kinds.begin(), kinds.end(), session.Kind) == kinds.end())
            kinds.push_back(session.Kind);
    return kinds;
}

bool AgentSessionStore::IsWorkingActivityActive() const
{
    return !ActiveSessions().empty() && environment_.Settings().ShowWorkingActivity;
}

// Returns a copy, which stays valid when sessions_ changes, unlike the pointer from Find.
std::optional<AgentSession> AgentSessionStore::Session(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    const auto found = std::find_if(sessions_.begin(), sessions_.end(),
                                    [&](const AgentSession& session) { return session.Id == *id; });
    return found == sessions_.end() ? std::nullopt : std::optional(*found);
}

std::vector<AgentSession> AgentSessionStore::SessionsFor(AgentKind kind) const
{
    std::vector<AgentSession> ordered = OrderedSessions();
    std::erase_if(ordered, [&](const AgentSession& session) { return session.Kind != kind; });
    return ordered;
}

// Takes the first line that is not empty; text made only of line breaks comes back as it is. At
// 121 characters, 119 are kept and the ellipsis makes 120.
QString AgentSessionStore::FirstLine(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
    const QStringList pieces = text.split(breaks, Qt::SkipEmptyParts);
    const QString line = pieces.isEmpty() ? text : pieces.front();
    return line.size() > 120 ? line.left(119) + QStringLiteral("…") : line;
}

QString AgentSessionStore::FirstParagraph(const QString& text)
{
    QString unified = text;
    // Windows line ends would hide the blank line between paragraphs from the split below.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList pieces = unified.split(QStringLiteral("\n\n"));
    QString paragraph = unified;
    for (const QString& piece : pieces)
        if (!piece.trimmed().isEmpty()) {
            paragraph = piece;
            break;
        }
    // Markdown marks go before the length is measured, so they do not use up any of the 280
    // characters.
    paragraph.remove(QStringLiteral("**")).remove('`');
    paragraph = paragraph.trimmed();
    return paragraph.size() > 280 ? paragraph.left(279) + QStringLiteral("…") : paragraph;
}

// Strips markup that was wrapped around the user's words:
// "<system-reminder>x</system-reminder><b>Fix it</b>" becomes "Fix it". A prompt that does not
// begin with a tag is only trimmed, so "a < b" survives. Nothing left gives nullopt.
std::optional<QString> AgentSessionStore::ReadablePrompt(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString prompt = text->trimmed();
    if (prompt.startsWith('<')) {
        static const QRegularExpression blocks(
            QStringLiteral(
                "<(system-reminder|system-note|local-command-caveat|local-command-stdout|session-context|"
                "untrusted-[\\w-]*|command-[\\w-]*)\\b[^>]*>.*?</\\1\\s*>"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
                QRegularExpression::UseUnicodePropertiesOption);
        // Letters of any script count in a tag's name.
        static const QRegularExpression tags(QStringLiteral("</?[A-Za-z][\\w:.-]*(\\s[^<>]*)?/?>"),
                                             QRegularExpression::UseUnicodePropertiesOption);
        // Whole blocks must go first, contents included; if single tags were stripped before, the
        // text inside the blocks would stay and look like the user's. Each match ends at the first
        // closing tag of its name, which spares text between two blocks.
        prompt.remove(blocks);
        // A line break takes each tag's place so that words on either side do not run together;
        // the loop below drops the blank lines this makes.
        prompt.replace(tags, QStringLiteral("\n"));
        QStringList lines;
        for (const QString& line : prompt.split('\n'))
            if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
                lines << trimmed;
        prompt = lines.join('\n');
    }
    return prompt.isEmpty() ? std::nullopt : std::optional(prompt);
}

// Empty parts are left out before joining, so a request without a subject shows its title with no
// dangling separator.
QString AgentSessionStore::JoinNonEmpty(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty())
            kept << part;
    return kept.join(QStringLiteral(" · "));
}

} // namespace VorleQuib
