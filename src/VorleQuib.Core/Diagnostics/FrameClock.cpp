/*
 * Counts steady time from the first call of Now, which itself returns about zero.
 */
#include "VorleQuib.Core/Diagnostics/FrameClock.h"

#include "VorleQuib.Core/Basics/Time.h"

namespace VorleQuib {

std::int64_t FrameClock::Now()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now() - start).count();
}

} // namespace VorleQuib
