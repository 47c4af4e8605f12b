/*
 * Converts between instants of 100 ns, text and QDateTime. QDateTime resolves only milliseconds,
 * so formatting and parsing handle the seven-digit fraction themselves and leave the rest to Qt.
 */
#include "VorleQuib.Core/Basics/Time.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <QRegularExpression>

namespace VorleQuib {

using namespace std::chrono;

Instant Now()
{
    return floor<Ticks>(system_clock::now());
}

Ticks ToTicks(Seconds duration)
{
    // In ticks. Two such limits add up to 8e18, still below the 64-bit maximum of about 9.2e18.
    // NaN passes through the clamp, and Saturate makes it 0.
    constexpr double limit = 4e18;
    return Ticks(
        Saturate<Ticks::rep>(std::clamp(std::round(duration.count() * Ticks::period::den), -limit, limit)));
}

QString FormatInstant(Instant instant)
{
    // floor goes towards the past also before 1970, so the remainder is never negative.
    const auto whole = floor<seconds>(instant);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(whole.time_since_epoch().count(), Qt::UTC);
    const QString fraction = QString::number((instant - whole).count()).rightJustified(7, '0');
    return time.toString(u"yyyy-MM-dd'T'HH:mm:ss.") + fraction + "+00:00";
}

std::optional<Instant> ParseInstant(QStringView text)
{
    static const QRegularExpression form(
        R"(^(\d{4}-\d\d-\d\d)(?:[Tt ](\d\d:\d\d(?::\d\d)?)(?:[.,](\d+))?\s?([Zz]|[+-]\d\d(?::?\d\d)?)?)?$)");
    const auto match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;
    const QString clock = match.hasCaptured(2) ? match.captured(2) : "00:00";
    const auto time =
        QDateTime::fromString(match.captured(1) + 'T' + clock + match.captured(4).toUpper(), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // Padded or cut to seven digits: "5" becomes 5000000 ticks, half a second, and no fraction
    // gives 0.
    return ToInstant(time) + Ticks(match.captured(3).leftJustified(7, '0', true).toLongLong());
}

QDateTime ToLocalTime(Instant instant)
{
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(instant).time_since_epoch().count());
}

Instant ToInstant(const QDateTime& time)
{
    return Instant(milliseconds(time.toMSecsSinceEpoch()));
}

} // namespace VorleQuib
