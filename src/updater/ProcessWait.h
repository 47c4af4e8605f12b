#pragma once

#include <chrono>
#include <cstdint>

namespace VorleQuib {

/// Returns once the process has ended, or false after `limit`. A process that is already gone counts as ended.
bool WaitForProcessEnd(std::int64_t processId, std::chrono::milliseconds limit);

} // namespace VorleQuib
