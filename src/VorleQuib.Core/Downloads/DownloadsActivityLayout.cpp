/*
 * Turns byte counts, fractions, durations and file names into short texts, and picks a width for
 * each downloads style. The functions keep no state. The byte counts divide by 1024 per unit; the
 * compact form moves to the next unit before the rounded number could reach four digits.
 */
#include "VorleQuib.Core/Downloads/DownloadsActivityLayout.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib::DownloadsActivityLayout {
namespace {

/// A number with up to `decimals` digits after the point, halves away from zero, trailing zeros dropped
/// ("0.#").
QString Optional(double value, int decimals)
{
    QString text = QString::number(RoundAway(value, decimals), 'f', decimals);
    // Whole numbers must skip the trimming, or "10" would become "1".
    if (decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString Fixed(double value, int decimals)
{
    return QString::number(RoundAway(value, decimals), 'f', decimals);
}

} // namespace

double WingWidth(DownloadsStyle style, bool fractionKnown)
{
    switch (style) {
    case DownloadsStyle::Ring: return fractionKnown ? 54 : 70;
    case DownloadsStyle::FileIcon: return fractionKnown ? 60 : 70;
    case DownloadsStyle::Bar: return 78;
    }
    return 70;
}

QString ByteCount(std::int64_t bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    const double kilobytes = double(bytes) / 1024;
    if (kilobytes < 1024)
        return Optional(kilobytes, 0) + QStringLiteral(" KB");
    const double megabytes = kilobytes / 1024;
    if (megabytes < 1024)
        return Optional(megabytes, 1) + QStringLiteral(" MB");
    return Optional(megabytes / 1024, 2) + QStringLiteral(" GB");
}

QString CompactByteCount(std::int64_t bytes)
{
    const std::int64_t b = std::max<std::int64_t>(0, bytes);
    if (b < 1000)
        return QString::number(b) + QStringLiteral(" B");
    const double kilobytes = double(b) / 1024;
    // 999.5 would round to 1000, so from there on the value is shown in the next unit, where it
    // reads "1 MB".
    if (kilobytes < 999.5)
        return Fixed(std::max(1.0, kilobytes), 0) + QStringLiteral(" KB");
    const double megabytes = kilobytes / 1024;
    if (megabytes < 999.5)
        return Fixed(std::max(1.0, megabytes), 0) + QStringLiteral(" MB");
    const double gigabytes = megabytes / 1024;
    // From 9.95 on, one decimal would give "10.0", so the decimal is dropped and "10 GB" is shown.
    if (gigabytes < 9.95)
        return Fixed(std::max(1.0, gigabytes), 1) + QStringLiteral(" GB");
    return Fixed(std::min(999.0, gigabytes), 0) + QStringLiteral(" GB");
}

QString Percent(double fraction)
{
    return QString::number(RoundAwayToInt(fraction * 100)) + u'%';
}

QString ShortDuration(double seconds)
{
    // The unit is chosen before rounding up: 61 seconds give "2m" and 3601 give "2h".
    if (seconds < 60)
        return QString::number(Saturate<std::int64_t>(std::ceil(seconds))) + u's';
    if (seconds < 3600)
        return QString::number(Saturate<std::int64_t>(std::ceil(seconds / 60))) + u'm';
    return QString::number(Saturate<std::int64_t>(std::ceil(seconds / 3600))) + u'h';
}

QString MiddleEllipsis(const QString& text, int max)
{
    if (max < 5 || text.size() <= max)
        return text;
    const int keep = max - 1;
    const qsizetype dot = text.lastIndexOf(u'.');
    const int extension = int(dot < 0 ? text.size() + 1 : text.size() - dot);
    // The tail gets at most half the room, so a long extension or a name without a dot still
    // leaves a head. "holiday photos 2024.zip" with max 15 keeps 14 characters, 7 on each side:
    // "holiday…024.zip".
    const int tail = std::min({keep / 2, std::max(8, extension) + 4, keep - 1});
    const int head = keep - tail;
    QString first = text.left(head);
    // Spaces next to the cut are dropped, so the result can be shorter than max.
    while (!first.isEmpty() && first.back().isSpace())
        first.chop(1);
    QString last = text.right(tail);
    while (!last.isEmpty() && last.front().isSpace())
        last.remove(0, 1);
    return first + QChar(0x2026) + last;
}

} // namespace VorleQuib::DownloadsActivityLayout
