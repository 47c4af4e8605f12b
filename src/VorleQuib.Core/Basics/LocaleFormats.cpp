/*
 * Derives shorter date patterns from a locale's long date pattern, formats dates with them, and
 * does the calendar arithmetic for a month view. Split cuts the pattern into fields and literals,
 * and LongDateWithout drops the unwanted fields and joins the rest. The two pattern functions then
 * check that the letters they need are still there and otherwise return a fixed pattern. No state
 * is kept, so each call works the pattern out anew.
 */
#include "VorleQuib.Core/Basics/LocaleFormats.h"

#include <vector>

namespace VorleQuib {
namespace {

struct Piece {
    QString Text;
    /// A run of one pattern letter, not a literal.
    bool IsField = false;
};

// Joining the pieces' texts gives the pattern back, because quotes stay in their piece: "d. MMMM"
// becomes "d", ". " and "MMMM".
std::vector<Piece> Split(const QString& pattern)
{
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // A quote that is never closed takes the rest of the pattern.
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            pieces.push_back({pattern.mid(i, stop - i), false});
            i = stop;
        } else if (c.isLetter() && c.unicode() < 128) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j] == c)
                ++j;
            pieces.push_back({pattern.mid(i, j - i), true});
            i = j;
        } else {
            // "年" and "日" are letters to QChar too; only the ASCII test makes them literals.
            qsizetype j = i;
            while (j < pattern.size() && pattern[j] != u'\'' &&
                   !(pattern[j].isLetter() && pattern[j].unicode() < 128))
                ++j;
            pieces.push_back({pattern.mid(i, j - i), false});
            i = j;
        }
    }
    return pieces;
}

/// The locale's long date without the fields that `drop` picks, each with the literal that follows it: "d. ",
/// "d日", "dddd, ", "yyyy年".
QString LongDateWithout(const QLocale& locale, bool (*drop)(const QString& field))
{
    const std::vector<Piece> pieces = Split(locale.dateFormat(QLocale::LongFormat));
    QString pattern;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].IsField && drop(pieces[i].Text)) {
            if (i + 1 < pieces.size() && !pieces[i + 1].IsField)
                ++i;
            continue;
        }
        pattern += pieces[i].Text;
    }
    // Dropping a last field leaves the separator before it: "dddd, MMMM d, yyyy" without weekday
    // and year is "MMMM d, " here and "MMMM d" after trimming.
    pattern = pattern.trimmed();
    while (!pattern.isEmpty() && (pattern.back() == u',' || pattern.back() == u' '))
        pattern.chop(1);
    while (!pattern.isEmpty() && (pattern.front() == u',' || pattern.front() == u' '))
        pattern.remove(0, 1);
    return pattern;
}

} // namespace

QString LocaleFormats::YearMonthPattern(const QLocale& locale)
{
    const QString pattern =
        LongDateWithout(locale, [](const QString& field) { return field.startsWith(u'd'); });
    if (!pattern.contains(u'M') || !pattern.contains(u'y'))
        return QStringLiteral("MMMM yyyy");
    return pattern;
}

QString LocaleFormats::DayMonthPattern(const QLocale& locale)
{
    // The weekday ("ddd", "dddd") and the year go; the day of the month ("d", "dd") stays.
    const QString pattern = LongDateWithout(locale, [](const QString& field) {
        return field.startsWith(u'y') || field.startsWith(QStringLiteral("ddd"));
    });
    if (!pattern.contains(u'M') || !pattern.contains(u'd'))
        return QStringLiteral("d MMMM");
    return pattern;
}

QString LocaleFormats::DayMonth(const QLocale& locale, QDate day)
{
    return locale.toString(day, DayMonthPattern(locale));
}

QString LocaleFormats::YearMonth(const QLocale& locale, QDate month)
{
    return locale.toString(month, YearMonthPattern(locale));
}

} // namespace VorleQuib

namespace VorleQuib {

QDate LocaleFormats::WeekStart(QDate date, Qt::DayOfWeek first)
{
    // Steps back 0 to 6 days. Qt counts Monday as 1 and Sunday as 7, so a Wednesday in a week from
    // Sunday gives (3 - 7 + 7) % 7 = 3 days. Without the 7 the remainder could be negative and
    // step forward.
    return date.addDays(-((date.dayOfWeek() - int(first) + 7) % 7));
}

std::array<QDate, 42> LocaleFormats::MonthGrid(QDate month, Qt::DayOfWeek first)
{
    // At most 6 days come before the 1st, and 6 + 31 = 37, so 42 days hold any month.
    const QDate start = WeekStart(QDate(month.year(), month.month(), 1), first);
    std::array<QDate, 42> days;
    for (int i = 0; i < 42; ++i)
        days[std::size_t(i)] = start.addDays(i);
    return days;
}

} // namespace VorleQuib
