#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace VorleQuib::LocaleFormats {

/// The locale's own pattern for a month of a year, taken from its long date without the day and weekday:
/// "MMMM yyyy" in English, "yyyy年M月" in Japanese.
QString YearMonthPattern(const QLocale& locale);
/// "March 2026".
QString YearMonth(const QLocale& locale, QDate month);

} // namespace VorleQuib::LocaleFormats
