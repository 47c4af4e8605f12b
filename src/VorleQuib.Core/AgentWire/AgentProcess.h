#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VorleQuib {

/// One process on the way from the hook relay up through its parents.
struct AgentProcess {
    std::int32_t Pid = 0;
    std::int32_t ParentPid = 0;
    /// The image name without ".exe".
    std::string Name;

    bool operator==(const AgentProcess&) const = default;
};

/// The relay first, then each parent, recorded while the relay still waits: once it has exited, its parents
/// can no longer be found from its process id.
using AgentAncestry = std::vector<AgentProcess>;

} // namespace VorleQuib
