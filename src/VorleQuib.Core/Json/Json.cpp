#include "VorleQuib.Core/Json/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace VorleQuib {
namespace {

/// The shortest text that reads back as the same double, without an exponent in the everyday range.
std::string NumberTextOf(double value)
{
    if (!std::isfinite(value))
        throw JsonError("JSON cannot hold a number that is not finite.");
    const double size = std::abs(value);
    const bool plain = size == 0 || (size >= 1e-4 && size < 1e15);
    char buffer[40];
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr);
    std::ranges::replace(text, 'e', 'E');
    return text;
}

template <class T>
std::optional<T> ReadNumber(std::optional<std::string_view> text)
{
    if (!text)
        return std::nullopt;
    T value{};
    const char* last = text->data() + text->size();
    const auto [end, error] = std::from_chars(text->data(), last, value);
    return error == std::errc{} && end == last ? std::optional(value) : std::nullopt;
}

} // namespace

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(bool value) : value_(value) {}
Json::Json(double value) : value_(Number{NumberTextOf(value)}) {}
Json::Json(const char* text) : value_(std::string(text)) {}
Json::Json(std::string_view text) : value_(std::string(text)) {}
Json::Json(std::string text) : value_(std::move(text)) {}
Json::Json(Array items) : value_(std::move(items)) {}
Json::Json(Object members) : value_(std::move(members)) {}
Json::Json(Number number) : value_(std::move(number)) {}
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json::~Json() = default;

// By value, so that a value may be replaced by one of its own parts.
Json& Json::operator=(Json other) noexcept
{
    value_ = std::move(other.value_);
    return *this;
}

Json Json::FromNumberText(std::string text)
{
    return Json(Number{std::move(text)});
}

bool Json::IsNull() const
{
    return std::holds_alternative<std::nullptr_t>(value_);
}

bool Json::IsBool() const
{
    return std::holds_alternative<bool>(value_);
}

bool Json::IsNumber() const
{
    return std::holds_alternative<Number>(value_);
}

bool Json::IsString() const
{
    return std::holds_alternative<std::string>(value_);
}

bool Json::IsArray() const
{
    return std::holds_alternative<Array>(value_);
}

bool Json::IsObject() const
{
    return std::holds_alternative<Object>(value_);
}

std::optional<bool> Json::AsBool() const
{
    return IsBool() ? std::optional(std::get<bool>(value_)) : std::nullopt;
}

std::optional<double> Json::AsDouble() const
{
    return ReadNumber<double>(NumberText());
}

std::optional<std::int64_t> Json::AsInteger() const
{
    return ReadNumber<std::int64_t>(NumberText());
}

std::optional<std::string_view> Json::AsString() const
{
    return IsString() ? std::optional<std::string_view>(std::get<std::string>(value_)) : std::nullopt;
}

std::optional<std::string_view> Json::NumberText() const
{
    return IsNumber() ? std::optional<std::string_view>(std::get<Number>(value_).Text) : std::nullopt;
}

const Json::Array& Json::Items() const
{
    static const Array none;
    return IsArray() ? std::get<Array>(value_) : none;
}

const Json::Object& Json::Members() const
{
    static const Object none;
    return IsObject() ? std::get<Object>(value_) : none;
}

const Json& Json::operator[](std::string_view name) const
{
    static const Json null;
    const Json* value = Find(name);
    return value ? *value : null;
}

const Json* Json::Find(std::string_view name) const
{
    const Object& members = Members();
    const auto found = std::find_if(members.rbegin(), members.rend(), [&](auto& m) { return m.Name == name; });
    return found == members.rend() ? nullptr : &found->Value;
}

Json* Json::Find(std::string_view name)
{
    return const_cast<Json*>(static_cast<const Json&>(*this).Find(name));
}

Json& Json::Set(std::string_view name, Json value)
{
    if (!IsObject())
        value_ = Object{};
    if (Json* existing = Find(name))
        *existing = std::move(value);
    else
        std::get<Object>(value_).push_back({std::string(name), std::move(value)});
    return *this;
}

bool Json::Remove(std::string_view name)
{
    return IsObject() && std::erase_if(std::get<Object>(value_), [&](auto& m) { return m.Name == name; }) > 0;
}

Json& Json::Append(Json item)
{
    if (!IsArray())
        value_ = Array{};
    std::get<Array>(value_).push_back(std::move(item));
    return *this;
}

bool Json::operator==(const Json& other) const
{
    if (value_.index() != other.value_.index())
        return false;
    if (IsNumber()) {
        if (AsInteger() && other.AsInteger())
            return AsInteger() == other.AsInteger();
        return NumberText() == other.NumberText() || (AsDouble() && AsDouble() == other.AsDouble());
    }
    if (IsObject()) {
        return Members().size() == other.Members().size() && std::ranges::all_of(Members(), [&](auto& member) {
                   const Json* counterpart = other.Find(member.Name);
                   return counterpart && *counterpart == (*this)[member.Name];
               });
    }
    return AsBool() == other.AsBool() && AsString() == other.AsString() && Items() == other.Items();
}

} // namespace VorleQuib
