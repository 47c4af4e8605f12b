#pragma once

#include "VorleQuib.Core/AgentWire/AgentKind.h"
#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Time.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

enum class AgentPhase { Thinking, Working, NeedsPermission, NeedsInput, Done, Idle };
enum class AgentStepKind { Read, Edit, Write, Command, Search, Web, Task, Question, Other };
enum class AgentStepState { Running, Done, Failed };
enum class AgentAlertKind { Permission, Input, Finished };
enum class AgentPermissionDecision { Allow, AllowAlways, Deny };
enum class AgentsLayout { Grid, List };

/// Thinking or working.
bool IsActive(AgentPhase phase);
/// Waiting for permission or for input.
bool NeedsAttention(AgentPhase phase);
/// "Claude" or "Codex".
QString AgentName(AgentKind kind);

struct AgentStepDetail {
    QString Subject;
    std::optional<int> Added;
    std::optional<int> Removed;
    std::optional<int> LineCount;
    std::optional<QString> Note;

    bool operator==(const AgentStepDetail&) const = default;
};

struct AgentStep {
    QString Id;
    AgentStepKind Kind = AgentStepKind::Other;
    QString ToolName;
    QString Title;
    AgentStepState State = AgentStepState::Running;
    Instant StartedAt;
    std::optional<Instant> FinishedAt;
    std::optional<AgentStepDetail> Detail;

    bool operator==(const AgentStep&) const = default;
};

struct AgentPermissionOption {
    QString Label;
    std::optional<QString> Description;

    bool operator==(const AgentPermissionOption&) const = default;
};

/// A request waiting for the user; it has an identity, so two requests are never the same one.
struct AgentPermissionRequest {
    Guid Id = NewGuid();
    QString ToolName;
    /// Already in the user's language.
    QString Title;
    QString Subject;
    std::optional<QString> Description;
    std::optional<QString> Question;
    std::vector<AgentPermissionOption> Options;
    /// The agent offered rules, so allowing always means something.
    bool HasSuggestions = false;
    Instant CreatedAt;
};

using PermissionRequestPtr = std::shared_ptr<const AgentPermissionRequest>;

/// The application that hosts an agent.
struct AgentHost {
    std::optional<std::int32_t> AgentPid;
    std::optional<std::int64_t> ConsoleWindow;
    std::optional<std::int32_t> AppPid;
    std::optional<QString> AppId;
    std::optional<QString> AppName;

    bool operator==(const AgentHost&) const = default;
};

struct AgentSession {
    QString Id;
    AgentKind Kind = AgentKind::Claude;
    QString Cwd;
    QString Title;
    std::optional<QString> Prompt;
    AgentPhase Phase = AgentPhase::Idle;
    std::vector<AgentStep> Steps;
    std::optional<QString> LastMessage;
    PermissionRequestPtr Permission;
    AgentHost Host;
    std::optional<QString> TranscriptPath;
    std::optional<Instant> TurnStartedAt;
    Instant UpdatedAt;
    Instant StartedAt;

    /// The folder's last part, or the folder itself when that is empty.
    QString ProjectName() const;
    /// The last running step.
    const AgentStep* RunningStep() const;
    /// What the session does now, in the user's language.
    QString StatusLine() const;

    bool operator==(const AgentSession&) const = default;
};

struct AgentAlert {
    Guid Id = NewGuid();
    AgentAlertKind Kind = AgentAlertKind::Permission;
    QString SessionId;
    AgentKind Agent = AgentKind::Claude;
    QString Title;
    QString Detail;
    Instant CreatedAt;

    bool operator==(const AgentAlert&) const = default;
};

/// The agents' choices, stored under "agentsSettings".
struct AgentsSettings {
    bool Enabled = true;
    AgentsLayout Layout = AgentsLayout::Grid;
    bool ExpandCardsByDefault = false;
    std::vector<AgentKind> ConnectedAgents;
    bool ShowWorkingActivity = true;
    bool NotifyFinished = true;
    bool NotifyAttention = true;
    bool PlaysSound = false;
    bool OpenWhileWorking = true;
    std::vector<AgentKind> HooksVerified;

    static constexpr const char* Key = "agentsSettings";

    AgentsSettings With(AgentKind kind, bool connected) const;
    AgentsSettings WithVerified(AgentKind kind) const;
    /// The list's kinds as an ascending set, with the kind added or removed.
    static std::vector<AgentKind> Toggle(const std::vector<AgentKind>& kinds, AgentKind kind, bool on);
    /// Every field, the lists in order and without repeats, as one text.
    QString Normalized() const;
    bool IsDefault() const;

    bool operator==(const AgentsSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"enabled", &AgentsSettings::Enabled},
        Field{"layout", &AgentsSettings::Layout},
        Field{"expandCardsByDefault", &AgentsSettings::ExpandCardsByDefault},
        Field{"connectedAgents", &AgentsSettings::ConnectedAgents},
        Field{"showWorkingActivity", &AgentsSettings::ShowWorkingActivity},
        Field{"notifyFinished", &AgentsSettings::NotifyFinished},
        Field{"notifyAttention", &AgentsSettings::NotifyAttention},
        Field{"playsSound", &AgentsSettings::PlaysSound},
        Field{"openWhileWorking", &AgentsSettings::OpenWhileWorking},
        Field{"hooksVerified", &AgentsSettings::HooksVerified},
    };
};

} // namespace VorleQuib
