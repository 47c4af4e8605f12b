// The store's alert rules and its housekeeping once a second.

#include "VorleQuib.Core/Agents/AgentSessionStore.h"

#include "VorleQuib.Core/Agents/AgentText.h"

#include <QPointer>

#include <algorithm>

namespace VorleQuib {

// Replaces whatever alert is showing, provided the settings allow the new one's kind. Changed is
// not raised here, so callers have to emit it themselves once their own changes are complete.
void AgentSessionStore::Present(AgentAlert alert)
{
    const AgentsSettings settings = environment_.Settings();
    if (alert.Kind == AgentAlertKind::Finished ? !settings.NotifyFinished : !settings.NotifyAttention)
        return;
    // A finished turn never hides a waiting question.
    if (alert.Kind == AgentAlertKind::Finished && currentAlert_ &&
        currentAlert_->Kind != AgentAlertKind::Finished)
        if (const AgentSession* waiting = Find(currentAlert_->SessionId);
            waiting && NeedsAttention(waiting->Phase))
            return;
    // Taken before the assignment below, because afterwards an alert is present in either case and
    // a replacement would look like a first appearance.
    const bool first = !currentAlert_;
    const Instant now = environment_.Now();
    alertCollapsed_ = false;
    switch (alert.Kind) {
    // Without a deadline AdvanceAlertCore passes this alert by, so it stays expanded until it is
    // cleared or replaced.
    case AgentAlertKind::Permission: alertUntil_ = std::nullopt; break;
    case AgentAlertKind::Finished: alertUntil_ = now + FinishedAlertTime; break;
    case AgentAlertKind::Input: alertUntil_ = now + InputAlertTime; break;
    }
    currentAlert_ = std::move(alert);
    if (first)
        environment_.AlertRaised(*currentAlert_);
}

// An alert that belongs to another session, or whose kind is not listed, is left as it is, so
// callers can ask for this without first checking what is showing.
void AgentSessionStore::ClearAlert(const QString& sessionId, const std::vector<AgentAlertKind>& kinds)
{
    if (!currentAlert_ || currentAlert_->SessionId != sessionId)
        return;
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), currentAlert_->Kind) == kinds.end())
        return;
    currentAlert_.reset();
    alertUntil_.reset();
    SurfaceWaitingSession(sessionId);
}

// Fills an empty alert slot with the first session, in the order of AttentionSessions, that still
// needs the user. Present applies its settings check here too, so the slot may stay empty.
void AgentSessionStore::SurfaceWaitingSession(const std::optional<QString>& skip)
{
    if (currentAlert_)
        return;
    const std::vector<AgentSession> waiting = AttentionSessions();
    const auto next = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const AgentSession& session) { return !skip || session.Id != *skip; });
    if (next == waiting.end())
        return;
    // A request that carries a question becomes an Input alert, which collapses after 12 seconds.
    // A plain approval, or a permission phase without request details, becomes a Permission alert,
    // which has no deadline.
    const bool plain =
        next->Phase == AgentPhase::NeedsPermission && (!next->Permission || !next->Permission->Question);
    const QString agent = AgentName(next->Kind);
    const QString detail = next->Permission ? JoinNonEmpty({next->Permission->Title, next->Permission->Subject})
                                            : next->StatusLine();
    Present(NewAlert(plain ? AgentAlertKind::Permission : AgentAlertKind::Input, next->Id, next->Kind,
                     plain ? AgentText::Format("{0} needs permission", agent)
                           : AgentText::Format("{0} needs you", agent),
                     detail, environment_.Now()));
}

// Returns true when a deadline has been reached and the alert changed; the caller then raises
// Changed. The deadline itself counts as reached: a finished alert presented at second 10 goes
// away in a call at second 13.
bool AgentSessionStore::AdvanceAlertCore(Instant now)
{
    if (!currentAlert_ || !alertUntil_ || now < *alertUntil_)
        return false;
    // Dropping the deadline makes the expiry happen once; otherwise a collapsed alert would report
    // a change on each later call.
    alertUntil_.reset();
    if (currentAlert_->Kind == AgentAlertKind::Finished) {
        currentAlert_.reset();
        SurfaceWaitingSession(std::nullopt);
    } else {
        alertCollapsed_ = true;
    }
    return true;
}

void AgentSessionStore::CheckInterruptions(Instant now)
{
    // The minimum value marks that no check has run yet and is tested first, because subtracting
    // it from the current time would overflow.
    if (lastInterruptionCheck_ != Instant::min() && now - lastInterruptionCheck_ < InterruptionPeriod)
        return;
    lastInterruptionCheck_ = now;
    QPointer<AgentSessionStore> self(this);
    // Ids and times are copied because the reader may call back at once, and slots connected to
    // Changed could then alter the session list during the loop. Each session is looked up again
    // for the same reason.
    std::vector<std::pair<QString, Instant>> quiet;
    for (const AgentSession& session : sessions_)
        if (IsActive(session.Phase) && session.TranscriptPath && now - session.UpdatedAt > InterruptionQuiet)
            quiet.emplace_back(session.Id, session.UpdatedAt);
    for (const auto& [id, updatedAt] : quiet) {
        const AgentSession* session = Find(id);
        if (!session || !session->TranscriptPath)
            continue;
        environment_.ReadTranscript(*session->TranscriptPath,
                                    [self, id, updatedAt](const AgentTranscriptSnapshot& snapshot) {
                                        if (!self || !snapshot.Interrupted)
                                            return;
                                        AgentSession* found = self->Find(id);
                                        // A newer event has moved the session on meanwhile.
                                        if (!found || found->UpdatedAt != updatedAt || !IsActive(found->Phase))
                                            return;
                                        for (AgentStep& step : found->Steps)
                                            if (step.State == AgentStepState::Running)
                                                step.State = AgentStepState::Failed;
                                        found->Phase = AgentPhase::Idle;
                                        emit self->Changed();
                                    });
    }
}

void AgentSessionStore::Sweep()
{
    int changes = 0;
    for (auto entry = pending_.begin(); entry != pending_.end();) {
        // Both are copied out of the entry, here the connection and below the id, as erasing
        // destroys the entry while they are still needed.
        const std::shared_ptr<ICalvetraConnection> connection = entry->second;
        if (!connection->FromPipe() || !connection->PeerGone()) {
            ++entry;
            continue;
        }
        const QString id = entry->first;
        entry = pending_.erase(entry);
        connection->Release();
        if (AgentSession* session = Find(id)) {
            session->Permission = nullptr;
            // UpdatedAt stays untouched, so the silence rule further down applies in this same
            // pass: a request abandoned after 20 minutes goes to Working here and then to Idle,
            // since 20 exceeds 15.
            if (session->Phase == AgentPhase::NeedsPermission)
                session->Phase = AgentPhase::Working;
        }
        ClearAlert(id, {AgentAlertKind::Permission, AgentAlertKind::Input});
        ++changes;
    }

    const Instant now = environment_.Now();
    const std::size_t before = sessions_.size();
    // A session with a waiting request is kept whatever its age or process state, because its hook
    // call is still open. This runs after the loop above, so sessions whose caller has gone are
    // judged normally.
    std::erase_if(sessions_, [&](const AgentSession& session) {
        if (pending_.contains(session.Id))
            return false;
        return (session.Host.AgentPid && !environment_.IsAlive(*session.Host.AgentPid)) ||
               now - session.UpdatedAt > StaleSession;
    });
    const std::size_t removed = before - sessions_.size();

    for (AgentSession& session : sessions_) {
        const auto silence = now - session.UpdatedAt;
        if ((session.Phase == AgentPhase::Thinking && silence > ThinkingSilence) ||
            (session.Phase == AgentPhase::Working && silence > WorkingSilence)) {
            session.Phase = AgentPhase::Idle;
            ++changes;
        }
    }
    CheckInterruptions(now);
    // Runs before the early return because an expired alert alone is reason enough to raise
    // Changed. CheckInterruptions emits for itself and is not counted.
    const bool advanced = AdvanceAlertCore(now);
    if (!advanced && changes == 0 && removed == 0)
        return;
    if (currentAlert_ && !Find(currentAlert_->SessionId))
        ClearAlert(currentAlert_->SessionId, {});
    emit Changed();
}

} // namespace VorleQuib
