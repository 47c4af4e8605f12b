/*
 * Formats second counts as clock text or short text; Compact passes through Focused when seconds
 * are shown, so the one-day cap applies only there.
 */
#include "VorleQuib.Core/Timers/TimerDurationFormatter.h"

#include <algorithm>
#include <cstdint>

namespace VorleQuib {

QString TimerDurationFormatter::Focused(int seconds)
{
    const int s = std::clamp(seconds, 0, 86'400);
    const int hours = s / 3600, minutes = s % 3600 / 60, rest = s % 60;
    const auto two = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    if (hours > 0)
        return QString::number(hours) + ":" + two(minutes) + ":" + two(rest);
    return QString::number(minutes) + ":" + two(rest);
}

QString TimerDurationFormatter::Compact(int seconds, bool showSeconds)
{
    const int s = std::max(seconds, 0);
    if (showSeconds)
        return Focused(s);
    // Adding 59 rounds up: 61 seconds give 2 minutes. The 64-bit sum cannot overflow near the int
    // limit.
    const int minutes = int((std::int64_t(s) + 59) / 60);
    if (minutes >= 60)
        return QString("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QString("%1m").arg(minutes);
}

} // namespace VorleQuib
