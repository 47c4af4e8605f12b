#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace VorleQuib {

/// Rounds halves to the even neighbour: 0.5 gives 0 and 1.5 gives 2.
inline double RoundEven(double value, int decimals = 0)
{
    const double factor = std::pow(10.0, decimals);
    return std::nearbyint(value * factor) / factor;
}

/// Rounds halves away from zero: 0.5 gives 1 and -0.5 gives -1.
inline double RoundAway(double value, int decimals = 0)
{
    const double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

/// Drops the fraction. Values out of range give the nearest limit, and NaN gives 0.
template <std::integral Integer = int>
Integer Saturate(double value)
{
    using Limits = std::numeric_limits<Integer>;
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(Limits::min()))
        return Limits::min();
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    return static_cast<Integer>(value);
}

/// The sum, or the nearest limit where it would overflow.
template <std::integral Integer>
Integer SaturatingAdd(Integer a, Integer b)
{
    Integer sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b < 0 ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
}

/// The product, or the nearest limit where it would overflow.
template <std::integral Integer>
Integer SaturatingMultiply(Integer a, Integer b)
{
    Integer product;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    return (a < 0) != (b < 0) ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
}

/// Both absent, or equal, where two NaN count as equal.
inline bool SameNumber(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}

inline int RoundEvenToInt(double value)
{
    return Saturate(std::nearbyint(value));
}

inline int RoundAwayToInt(double value)
{
    return Saturate(std::round(value));
}

} // namespace VorleQuib
