#pragma once

#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/Json/Json.h"

#include <optional>
#include <utility>

/// Turns the tool part of a hook event into steps and permission requests. The agent kind never matters: the
/// tool names of both agents share one table.
namespace VorleQuib::AgentStepFactory {

/// The same for the PreToolUse and the PostToolUse of one call.
QString StepId(const Json& event);
AgentStep Step(const Json& event, Instant time);
std::shared_ptr<AgentPermissionRequest> Permission(const Json& event, Instant time);
bool ResponseFailed(const Json& event);
/// The step's detail completed from the tool's response; the same step when there is none.
AgentStep Complete(const AgentStep& step, const Json& event);

AgentStepKind KindOf(const std::optional<QString>& toolName);
QString Title(const QString& toolName, AgentStepKind kind, const Json& input);
/// Lines added and removed.
std::optional<std::pair<int, int>> DiffStats(const Json& input);
/// 16 lower-case hexadecimal digits of the node in a form that ignores the order of members.
QString StableHash(const Json* node);
/// What the command runs, as the user reads it.
QString CommandText(const Json& input);

} // namespace VorleQuib::AgentStepFactory
