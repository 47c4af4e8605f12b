#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <array>

namespace VorleQuib::LocaleFormats {

/// The locale's own pattern for a month of a year, taken from its long date without the day and weekday:
/// "MMMM yyyy" in English, "yyyy年M月" in Japanese.
QString YearMonthPattern(const QLocale& locale);
/// "March 2026".
QString YearMonth(const QLocale& locale, QDate month);
/// The locale's own pattern for a day of a month, taken from its long date without the weekday and year:
/// "MMMM d" in American English, "d. MMMM" in German, "M月d日" in Japanese.
QString DayMonthPattern(const QLocale& locale);
/// "March 14".
QString DayMonth(const QLocale& locale, QDate day);

} // namespace VorleQuib::LocaleFormats

namespace VorleQuib::LocaleFormats {

/// The first day of `date`'s week, the week beginning on `first`.
QDate WeekStart(QDate date, Qt::DayOfWeek first);
/// The six weeks that show `month` (any day of it), from the first day of the week holding its 1st.
std::array<QDate, 42> MonthGrid(QDate month, Qt::DayOfWeek first);

} // namespace VorleQuib::LocaleFormats
