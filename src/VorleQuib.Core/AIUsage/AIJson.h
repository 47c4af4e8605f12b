#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>

/// Tolerant readers of the answers and files of other programs: a missing node, or one of another kind, gives
/// nothing rather than an error. They read the tree in place.
namespace VorleQuib::AIJson {

/// The child object of that name, or nothing.
const Json* Obj(const Json* node, std::string_view name);
std::optional<QString> String(const Json* node);
/// A number, a string holding one whole number text, or a boolean as 1 or 0.
std::optional<double> Number(const Json* node);
/// Number, truncated toward zero and saturated to 32 bits; nothing for a value that is not finite.
std::optional<int> Integer(const Json* node);
std::optional<double> FirstNumber(const Json* node, std::initializer_list<std::string_view> names);
std::optional<bool> Bool(const Json* node);
/// An ISO 8601 date and time (with "T"; without an offset it is UTC), or seconds or milliseconds since 1970.
std::optional<Instant> Date(const Json* node);
/// Seconds since 1970, or milliseconds when above 10^10; nothing outside the years 1 to 9999.
std::optional<Instant> FromEpoch(double value);
/// The "sub" of a JSON web token's payload.
std::optional<QString> JwtSubject(const QString& token);
/// The object that the text holds, or nothing; byte-order marks before it are skipped.
std::optional<Json> ParseObject(std::string_view text);

/// A floating-point number in the invariant form: blanks around it, a sign, a point and an exponent are
/// allowed.
std::optional<double> ParseDouble(QStringView text);

/// Adds two instants' distance to `at` without leaving the range of FromEpoch.
std::optional<Instant> AddSeconds(Instant at, double seconds);

} // namespace VorleQuib::AIJson
