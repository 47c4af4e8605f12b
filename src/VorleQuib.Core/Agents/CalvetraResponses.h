#pragma once

#include "VorleQuib.Core/AgentWire/AgentKind.h"
#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QString>

#include <optional>
#include <utility>

/// The documents with which the program answers a hook call.
namespace VorleQuib::CalvetraResponses {

/// The answer to a permission request; `answer` (question, text) fills in the asked question's answer.
Json Permission(AgentPermissionDecision decision, AgentKind agent, const Json* event,
                const std::optional<std::pair<QString, QString>>& answer = std::nullopt);

} // namespace VorleQuib::CalvetraResponses
