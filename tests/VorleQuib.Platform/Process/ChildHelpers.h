#pragma once

#include <cstdint>

/// The test program doubles as the child that the tests start, chosen by this variable.
inline constexpr const char* ChildModeVariable = "VORLEQUIB_TEST_CHILD";

/// Starts this program again as a child that only sleeps, and returns its process id.
std::int64_t SpawnSleeper();

/// Whether the process still runs. A zombie counts as ended when `zombieCounts`.
bool IsRunning(std::int64_t id, bool zombieCounts);
