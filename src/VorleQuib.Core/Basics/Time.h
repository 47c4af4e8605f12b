#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace VorleQuib {

using namespace std::chrono_literals;

/// 100 ns, the resolution of stored times.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using Seconds = std::chrono::duration<double>;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// A moment, in UTC.
using Instant = std::chrono::sys_time<Ticks>;

/// What rules and stores are handed in place of asking for the time themselves. The real one is `Now`.
using Clock = std::function<Instant()>;

Instant Now();

/// Saturates far beyond any date, so that a wild number from outside cannot overflow a sum.
Ticks ToTicks(Seconds duration);

/// "2026-03-01T09:30:00.1234567+00:00"
QString FormatInstant(Instant instant);

/// Reads an ISO 8601 date, or date and time. Without an offset it is local time.
std::optional<Instant> ParseInstant(QStringView text);

QDateTime ToLocalTime(Instant instant);
Instant ToInstant(const QDateTime& time);

/// Measures on the monotonic clock, from its construction.
class Stopwatch {
public:
    Seconds Elapsed() const { return std::chrono::steady_clock::now() - start_; }
    void Restart() { start_ = std::chrono::steady_clock::now(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace VorleQuib
