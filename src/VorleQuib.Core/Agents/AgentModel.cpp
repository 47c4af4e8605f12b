/*
 * Holds the derived values of the agent model: phase groups, display texts and edits of the
 * settings. StatusLine builds on RunningStep and on the pending permission, while the settings
 * methods return changed copies and leave the original alone. Agent lists are treated as sets, and
 * Normalized puts them into one form so that IsDefault can compare by content.
 */
#include "VorleQuib.Core/Agents/AgentModel.h"

#include "VorleQuib.Core/Agents/AgentJson.h"
#include "VorleQuib.Core/Agents/AgentText.h"

#include <algorithm>
#include <set>

namespace VorleQuib {

bool IsActive(AgentPhase phase)
{
    return phase == AgentPhase::Thinking || phase == AgentPhase::Working;
}

bool NeedsAttention(AgentPhase phase)
{
    return phase == AgentPhase::NeedsPermission || phase == AgentPhase::NeedsInput;
}

QString AgentName(AgentKind kind)
{
    return kind == AgentKind::Codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
}

QString AgentSession::ProjectName() const
{
    const QString name = AgentJson::LastPathComponent(Cwd);
    // A path of separators alone, such as "/", has no last part and is shown as it stands.
    return name.isEmpty() ? Cwd : name;
}

const AgentStep* AgentSession::RunningStep() const
{
    // Searches from the newest step back. The pointer refers into Steps and is valid only until
    // that list changes.
    const auto found = std::find_if(Steps.rbegin(), Steps.rend(), [](const AgentStep& step) {
        return step.State == AgentStepState::Running;
    });
    return found == Steps.rend() ? nullptr : &*found;
}

QString AgentSession::StatusLine() const
{
    switch (Phase) {
    case AgentPhase::Thinking: return AgentText::Localize(QStringLiteral("Thinking…"));
    case AgentPhase::Working:
        if (const AgentStep* step = RunningStep())
            return step->Title;
        return AgentText::Localize(QStringLiteral("Working…"));
    case AgentPhase::NeedsPermission:
        // Permission may be null in this phase, and then the text goes without a title.
        return Permission ? AgentText::Format(QStringLiteral("Needs approval · {0}"), Permission->Title)
                          : AgentText::Localize(QStringLiteral("Needs approval"));
    case AgentPhase::NeedsInput: return AgentText::Localize(QStringLiteral("Waiting for you"));
    case AgentPhase::Done: return AgentText::Localize(QStringLiteral("Done"));
    case AgentPhase::Idle: break;
    }
    return AgentText::Localize(QStringLiteral("Idle"));
}

std::vector<AgentKind> AgentsSettings::Toggle(const std::vector<AgentKind>& kinds, AgentKind kind, bool on)
{
    // The set drops repeats and sorts by enum value: {Codex, Codex} with Claude switched on gives
    // {Claude, Codex}. Switching off an absent kind changes nothing.
    std::set<AgentKind> set(kinds.begin(), kinds.end());
    if (on)
        set.insert(kind);
    else
        set.erase(kind);
    return {set.begin(), set.end()};
}

AgentsSettings AgentsSettings::With(AgentKind kind, bool connected) const
{
    AgentsSettings copy = *this;
    copy.ConnectedAgents = Toggle(ConnectedAgents, kind, connected);
    return copy;
}

AgentsSettings AgentsSettings::WithVerified(AgentKind kind) const
{
    AgentsSettings copy = *this;
    copy.HooksVerified = Toggle(HooksVerified, kind, true);
    return copy;
}

QString AgentsSettings::Normalized() const
{
    const auto join = [](const std::vector<AgentKind>& kinds) {
        const std::set<AgentKind> set(kinds.begin(), kinds.end());
        QStringList names;
        for (const AgentKind kind : set)
            names << AgentName(kind);
        return names.join(',');
    };
    // Fields are told apart by position, so an empty list keeps its place: the defaults give
    // "1|0|0||1|1|1|0|1|". A new setting has to be added here, or IsDefault will not notice it.
    return QStringList{QString::number(Enabled),
                       QString::number(int(Layout)),
                       QString::number(ExpandCardsByDefault),
                       join(ConnectedAgents),
                       QString::number(ShowWorkingActivity),
                       QString::number(NotifyFinished),
                       QString::number(NotifyAttention),
                       QString::number(PlaysSound),
                       QString::number(OpenWhileWorking),
                       join(HooksVerified)}
        .join('|');
}

bool AgentsSettings::IsDefault() const
{
    // Unlike operator==, this ignores order and repeats in the two lists.
    return Normalized() == AgentsSettings().Normalized();
}

} // namespace VorleQuib
