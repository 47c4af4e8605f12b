#include "VorleQuib.Core/Basics/Format.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <QLocale>

namespace VorleQuib {

FormatArgument::FormatArgument(double number)
    : Text(QString::number(number, std::abs(number) < 1e15 ? 'f' : 'g', QLocale::FloatingPointShortest))
{
}

QString FormatWith(QStringView pattern, std::initializer_list<FormatArgument> arguments)
{
    QString result;
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        const QStringView rest = pattern.sliced(at);
        if (rest.startsWith(u"{{") || rest.startsWith(u"}}")) {
            result += pattern[at++];
            continue;
        }
        if (const qsizetype close = rest.front() == '{' ? rest.indexOf('}') : -1; close > 1) {
            bool isNumber = false;
            const uint index = rest.sliced(1, close - 1).toUInt(&isNumber);
            if (isNumber && index < arguments.size()) {
                result += arguments.begin()[index].Text;
                at += close;
                continue;
            }
        }
        result += pattern[at];
    }
    return result;
}

QString FormatDecimal(double value, int decimals)
{
    QString text = FormatFixed(value, decimals);
    const QLocale locale;
    if (text.contains(locale.decimalPoint())) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(locale.decimalPoint()))
            text.chop(locale.decimalPoint().size());
    }
    return text;
}

QString FormatFixed(double value, int decimals)
{
    return FormatFixed(value, decimals, QLocale());
}

QString FormatFixed(double value, int decimals, const QLocale& culture)
{
    QLocale locale = culture;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Adding zero turns a negative zero into a plain one.
    return locale.toString(RoundAway(value, decimals) + 0.0, 'f', decimals);
}

} // namespace VorleQuib
