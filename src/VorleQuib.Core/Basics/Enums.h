#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace VorleQuib {
namespace Detail {

/// The compiler spells the enumerator in the function's name: "... [with auto Value = Mode::Closed; ...]", or
/// "... Value = (Mode)9; ..." for a number that has no name.
template <auto Value>
constexpr std::string_view EnumeratorName()
{
    std::string_view text = __PRETTY_FUNCTION__;
    text.remove_prefix(text.find("Value = ") + 8);
    text = text.substr(0, text.find_first_of(";]"));
    const std::string_view name = text.substr(text.find_last_of(":)") + 1);
    return name.front() >= '0' && name.front() <= '9' ? std::string_view() : name;
}

template <class Enum, std::size_t... Number>
constexpr auto EnumeratorNames(std::index_sequence<Number...>)
{
    return std::array{EnumeratorName<static_cast<Enum>(Number)>()...};
}

template <class Enum>
inline constexpr auto EnumNames = EnumeratorNames<Enum>(std::make_index_sequence<32>());

} // namespace Detail

/// An `enum class` whose values lie between 0 and 31. Its names need no table.
template <class Enum>
concept NamedEnum = std::is_enum_v<Enum> && !std::is_convertible_v<Enum, int>;

/// The name as declared ("MusicAppsOnly"), or the number for a value without one.
template <NamedEnum Enum>
QString NameOf(Enum value)
{
    const auto number = static_cast<std::size_t>(value);
    if (number >= Detail::EnumNames<Enum>.size() || Detail::EnumNames<Enum>[number].empty())
        return QString::number(static_cast<qlonglong>(value));
    const std::string_view name = Detail::EnumNames<Enum>[number];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

/// Every named value, in ascending order.
template <NamedEnum Enum>
std::vector<Enum> EnumValues()
{
    std::vector<Enum> values;
    for (std::size_t number = 0; number < Detail::EnumNames<Enum>.size(); ++number) {
        if (!Detail::EnumNames<Enum>[number].empty())
            values.push_back(static_cast<Enum>(number));
    }
    return values;
}

template <NamedEnum Enum>
std::optional<Enum> ParseEnum(QStringView name, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive)
{
    for (const Enum value : EnumValues<Enum>()) {
        if (name.compare(NameOf(value), sensitivity) == 0)
            return value;
    }
    return std::nullopt;
}

} // namespace VorleQuib
