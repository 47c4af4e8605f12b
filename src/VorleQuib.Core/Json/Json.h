#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace VorleQuib {

/// Text that is not JSON, or a value of another shape than the one asked for.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class JsonSyntax {
    Strict,
    /// Also takes comments and trailing commas.
    Lenient,
};

/// How Json::Write lays its text out. The default is one line.
struct JsonStyle {
    /// Two blanks a level and one member a line.
    bool Indented = false;
    std::string_view NewLine = "\r\n";
    /// Writes everything outside ASCII, and the characters that mean something in HTML, as \uXXXX.
    bool EscapesAll = true;
};

/// A JSON value that keeps the order of members and the text of numbers, so that what the program does not
/// understand in a file is written back as it was. Strings are UTF-8. Reading never throws: a missing member is
/// null, and a value of another type is nothing.
class Json {
public:
    struct Member;
    using Array = std::vector<Json>;
    using Object = std::vector<Member>;

    static constexpr int MaxDepth = 64;

    Json();
    Json(std::nullptr_t);
    Json(bool value);
    /// Throws JsonError for infinities and NaN, which JSON cannot hold.
    Json(double value);
    template <std::integral Integer>
    Json(Integer value) : Json(Number{std::to_string(value)})
    {
    }
    Json(const char* text);
    Json(std::string_view text);
    Json(std::string text);
    Json(Array items);
    Json(Object members);

    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(Json) noexcept;
    ~Json();

    /// Throws JsonError. A byte-order mark is skipped; of two members with one name the last counts.
    static Json Parse(std::string_view text, JsonSyntax syntax = JsonSyntax::Strict);
    static std::optional<Json> TryParse(std::string_view text, JsonSyntax syntax = JsonSyntax::Strict);
    /// `text` must be a JSON number.
    static Json FromNumberText(std::string text);

    std::string Write(const JsonStyle& style = {}) const;

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    std::optional<bool> AsBool() const;
    /// Nothing for a number too large for a double.
    std::optional<double> AsDouble() const;
    /// Nothing for a number written with a fraction or an exponent.
    std::optional<std::int64_t> AsInteger() const;
    std::optional<std::string_view> AsString() const;
    std::optional<std::string_view> NumberText() const;

    /// Empty unless this is an array.
    const Array& Items() const;
    /// Empty unless this is an object.
    const Object& Members() const;

    const Json& operator[](std::string_view name) const;
    const Json* Find(std::string_view name) const;
    Json* Find(std::string_view name);

    /// Replaces the member in its place, or appends it. Any other value first becomes an empty object.
    Json& Set(std::string_view name, Json value);
    bool Remove(std::string_view name);
    /// Any other value first becomes an empty array.
    Json& Append(Json item);

    /// Deep equality; the order of members and the spelling of numbers do not count.
    bool operator==(const Json& other) const;

private:
    struct Number {
        std::string Text;
    };

    explicit Json(Number number);

    std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> value_;
};

struct Json::Member {
    std::string Name;
    Json Value;
};

} // namespace VorleQuib
