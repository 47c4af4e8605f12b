#include "VorleQuib.Core/Data/DbValue.h"

namespace VorleQuib::DbValue {

QString Day(QDate date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

std::optional<QDate> ParseDay(QStringView text)
{
    // By hand: Qt's parse of a date format builds a parser for every call, which a read of a thousand rows
    // felt.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const auto number = [text](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char16_t digit = text[i].unicode();
            if (digit < u'0' || digit > u'9')
                return -1;
            value = value * 10 + (digit - u'0');
        }
        return value;
    };
    const int year = number(0, 4);
    const QDate date(year, number(5, 2), number(8, 2));
    if (year < 1 || !date.isValid())
        return std::nullopt;
    return date;
}

} // namespace VorleQuib::DbValue
