#pragma once

#include <QString>

namespace VorleQuib::TimerDurationFormatter {

/// "1:05:09", "25:00", "0:07"; held within 0 and a day.
QString Focused(int seconds);
/// Focused with seconds; otherwise whole minutes rounded up: "1h 5m", "25m", "0m".
QString Compact(int seconds, bool showSeconds);

} // namespace VorleQuib::TimerDurationFormatter
