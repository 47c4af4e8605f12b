#pragma once

#include "VorleQuib.Core/Basics/Enums.h"

#include <QString>

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

class QLocale;

namespace VorleQuib {

/// One argument of Format, as text. Numbers are written the same in every locale; enumerations by their names.
struct FormatArgument {
    FormatArgument(QString text) : Text(std::move(text)) {}
    FormatArgument(const char* text) : Text(QString::fromUtf8(text)) {}
    FormatArgument(std::string_view text) : Text(QString::fromUtf8(text.data(), qsizetype(text.size()))) {}
    FormatArgument(const std::string& text) : Text(QString::fromStdString(text)) {}
    FormatArgument(double number);
    template <std::integral Integer>
    FormatArgument(Integer number) : Text(QString::number(number))
    {
    }
    template <NamedEnum Enum>
    FormatArgument(Enum value) : Text(NameOf(value))
    {
    }

    QString Text;
};

/// Replaces "{0}", "{1}" and so on, in one pass; "{{" and "}}" stand for braces. A place without an argument
/// stays.
QString FormatWith(QStringView pattern, std::initializer_list<FormatArgument> arguments);

template <class... Arguments>
QString Format(const QString& pattern, const Arguments&... arguments)
{
    return FormatWith(pattern, {FormatArgument(arguments)...});
}

/// At most `decimals` digits after the point, without trailing zeros, in the user's locale: 1.50 gives "1.5".
QString FormatDecimal(double value, int decimals);

/// Exactly `decimals` digits after the point, in the user's locale.
QString FormatFixed(double value, int decimals);
/// The same in the given locale: its decimal point, never a group separator ("1863", not "1,863").
QString FormatFixed(double value, int decimals, const QLocale& locale);

} // namespace VorleQuib
