/*
 * Reads LRC text into lines sorted by time, finds the line for a playback time, and computes where
 * lines stand on screen. Parse collects the time tags through Timestamp, applies the offset and
 * sorts; LineIndexAt relies on that order for its binary search. The LyricsScroll functions are
 * plain arithmetic on heights and indexes and don't touch the lyrics themselves.
 */
#include "VorleQuib.Core/Media/SyncedLyrics.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

std::optional<double> Number(QString text)
{
    text = text.trimmed();
    // The same in every culture, and without thousands separators.
    static const QLocale invariant = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    const double value = invariant.toDouble(text, &ok);
    // Text that is not a number as a whole gives none, and so do infinity and NaN, which would
    // upset the sorting of lines.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::size_t> SyncedLyrics::LineIndexAt(double seconds) const
{
    // The negated comparison turns away NaN as well as times before the first line.
    if (Lines.empty() || !(seconds >= Lines.front().Time))
        return std::nullopt;
    std::size_t low = 0;
    std::size_t high = Lines.size() - 1;
    while (low < high) {
        // Rounded up so that mid is always above low; rounded down, two remaining lines could
        // leave low unchanged forever. For times 1, 4, 4, 9 and 5 seconds the search ends at index
        // 2, the later of the equal lines.
        const std::size_t mid = (low + high + 1) / 2;
        if (seconds >= Lines[mid].Time)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

std::optional<double> LrcParser::Timestamp(const QString& tag)
{
    const QStringList parts = tag.split(':');
    if (parts.size() < 2)
        return std::nullopt;
    const auto minutes = Number(parts[0]);
    QString secondsText = parts[1];
    const auto seconds = Number(secondsText.replace(',', '.'));
    if (!minutes || !seconds)
        return std::nullopt;
    double value = *minutes * 60 + *seconds;
    // The third part is read as the digits of a fraction: "01:02:50" gives 60 + 2 + 0.5 = 62.5. If
    // it is unreadable it counts as zero and the tag stays valid.
    if (parts.size() == 3)
        value += Number("0." + parts[2].trimmed()).value_or(0);
    return value;
}

SyncedLyrics LrcParser::Parse(const QString& text)
{
    SyncedLyrics lyrics;
    double offset = 0;
    static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
    for (const QString& raw : text.split(breaks)) {
        QString line = raw.trimmed();
        std::vector<double> times;
        // Strips the tags at the start of the line one by one. Each readable time later yields its
        // own copy of the words, and a line without one yields nothing, such as the empty pieces
        // that "\r\n" leaves.
        while (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            if (close < 0)
                break;
            const QString tag = line.mid(1, close - 1);
            line = line.mid(close + 1);
            if (const auto time = Timestamp(tag)) {
                times.push_back(*time);
            } else if (tag.size() >= 7 && tag.startsWith(QLatin1String("offset:"), Qt::CaseInsensitive)) {
                if (const auto milliseconds = Number(tag.mid(7)))
                    offset = *milliseconds / 1000;
            }
        }
        const QString words = line.trimmed();
        for (const double time : times)
            lyrics.Lines.push_back({time, words});
    }
    // Applied only after the whole text is read, since the offset tag may come after timed lines.
    // A positive offset makes lines earlier: 500 ms moves 10 to 9.5.
    for (LyricLine& line : lyrics.Lines)
        line.Time = std::max(line.Time - offset, 0.0);
    // Lines with several time tags arrive out of order. The sort is stable so that lines of one
    // time stay in source order.
    std::stable_sort(lyrics.Lines.begin(), lyrics.Lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.Time < b.Time; });
    return lyrics;
}

std::vector<double> LyricsScroll::Tops(const std::vector<double>& heights, int anchor, double viewport,
                                       double gap)
{
    const int count = int(heights.size());
    std::vector<double> tops(heights.size());
    if (count == 0)
        return tops;
    // An anchor of -1, before the first line, centres the first line.
    anchor = std::clamp(anchor, 0, count - 1);
    // Heights 20, 30, 40 with anchor 1, viewport 100 and gap 10: the anchor's top is 35, the line
    // above gets 35 - 10 - 20 = 5, the line below 35 + 30 + 10 = 75. Tops may be negative or
    // beyond the viewport.
    tops[anchor] = (viewport - heights[anchor]) / 2;
    for (int i = anchor - 1; i >= 0; --i)
        tops[i] = tops[i + 1] - gap - heights[i];
    for (int i = anchor + 1; i < count; ++i)
        tops[i] = tops[i - 1] + heights[i - 1] + gap;
    return tops;
}

std::pair<int, int> LyricsScroll::Range(int current, int count, int radius)
{
    const int index = std::clamp(current, -1, std::max(count - 1, -1));
    const int last = std::max(std::min(count - 1, index + radius), index);
    const int first = index == -1 ? -1 : std::max(index - radius, 0);
    return {first, last};
}

} // namespace VorleQuib
