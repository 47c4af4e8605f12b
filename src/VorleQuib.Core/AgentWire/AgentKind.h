#pragma once

#include <optional>
#include <string_view>

namespace VorleQuib {

enum class AgentKind { Claude, Codex };

/// `Codex` when the name holds "codex" in any letter case, otherwise `Claude`.
AgentKind AgentKindFromHookName(std::optional<std::string_view> name);

} // namespace VorleQuib
