#pragma once

#include <cstdint>

/// The monotonic time of every per-frame handler.
namespace VorleQuib::FrameClock {

/// 100 ns units since the clock was first asked.
std::int64_t Now();

} // namespace VorleQuib::FrameClock
