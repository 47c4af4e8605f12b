#include "VorleQuib.Core/Agents/CalvetraResponses.h"

#include "VorleQuib.Core/Agents/AgentJson.h"
#include "VorleQuib.Core/Agents/AgentText.h"

namespace VorleQuib::CalvetraResponses {

Json Permission(AgentPermissionDecision decision, AgentKind agent, const Json* event,
                const std::optional<std::pair<QString, QString>>& answer)
{
    Json choice = Json::Object{};
    if (decision == AgentPermissionDecision::Deny) {
        choice.Set("behavior", "deny");
        choice.Set(
            "message",
            AgentText::Localize(QStringLiteral("The user denied this from VorleQuib Pro.")).toStdString());
    } else {
        choice.Set("behavior", "allow");
        if (agent == AgentKind::Claude) {
            if (decision == AgentPermissionDecision::AllowAlways)
                if (const Json* suggestions = AgentJson::Array(event, "permission_suggestions");
                    suggestions && !suggestions->Items().empty())
                    choice.Set("updatedPermissions", *suggestions);
            if (const Json* input = AgentJson::Object(event, "tool_input"); answer && input) {
                Json updated = *input;
                updated.Set("answers",
                            Json::Object{{answer->first.toStdString(), answer->second.toStdString()}});
                choice.Set("updatedInput", std::move(updated));
            }
        }
    }
    return Json::Object{{"hookSpecificOutput", Json::Object{{"hookEventName", "PermissionRequest"},
                                                            {"decision", std::move(choice)}}}};
}

} // namespace VorleQuib::CalvetraResponses
