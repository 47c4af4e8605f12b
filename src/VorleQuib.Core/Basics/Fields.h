#pragma once

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QByteArray>
#include <QStringList>

#include <map>
#include <tuple>
#include <utility>

namespace VorleQuib {

/// One entry of a record's `Fields` tuple: its name in JSON and its member. A const member function is a
/// derived value, written and never read.
template <class Pointer>
struct Field {
    std::string_view Name;
    Pointer Member;
    /// Leaves the member out while it would be written as null.
    bool OmitsNull = false;
};

template <class Pointer>
Field(const char*, Pointer) -> Field<Pointer>;
template <class Pointer>
Field(const char*, Pointer, bool) -> Field<Pointer>;

/// For the third argument of Field.
inline constexpr bool OmitNull = true;

template <class T>
concept Record = requires
{
    T::Fields;
};

/// How a type is stored. Specialise it, with `static Json Write(const T&)` and `static T Read(const Json&)`,
/// for a type that is neither a record nor listed below. Read throws JsonError.
template <class T>
struct JsonCodec;

template <class T>
Json ToJson(const T& value)
{
    return JsonCodec<T>::Write(value);
}

/// Throws JsonError when any part has the wrong shape. Members that are absent keep their defaults, and so do
/// texts, lists and records that are null.
template <class T>
T FromJson(const Json& json)
{
    return JsonCodec<T>::Read(json);
}

template <class T>
std::optional<T> TryFromJson(const Json& json)
{
    try {
        return FromJson<T>(json);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

/// The string's text, or nothing for any other value.
std::optional<QString> TextOf(const Json& json);

inline std::string_view ViewOf(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

/// "AIUsage" gives "aiUsage".
QString CamelCase(QString name);

namespace Detail {

template <class T>
T Expect(std::optional<T> value, const char* what)
{
    if (!value)
        throw JsonError(std::string("Expected ") + what + ".");
    return *std::move(value);
}

template <class T, class Pointer>
void ReadField(T& record, const Field<Pointer>& field, const Json& object, bool repairs)
{
    if constexpr (std::is_member_object_pointer_v<Pointer>) {
        using Value = std::remove_reference_t<decltype(record.*field.Member)>;
        constexpr bool isOptional = requires(Value value)
        {
            value.has_value();
        };
        // A codec that gives null a meaning of its own says so with `static constexpr bool ReadsNull = true`.
        constexpr bool readsNull = requires
        {
            JsonCodec<Value>::ReadsNull;
        };
        const Json* stored = object.Find(field.Name);
        if (!stored || (stored->IsNull() && std::is_class_v<Value> && !isOptional && !readsNull))
            return;
        try {
            record.*field.Member = FromJson<Value>(*stored);
        } catch (const JsonError& error) {
            if (!repairs)
                throw JsonError(std::string(field.Name) + ": " + error.what());
        }
    }
}

template <Record T>
T ReadRecord(const Json& object, bool repairs)
{
    T record{};
    std::apply([&](const auto&... field) { (ReadField(record, field, object, repairs), ...); }, T::Fields);
    return record;
}

template <class List>
struct ListCodec {
    static Json Write(const List& list)
    {
        Json::Array items;
        for (const auto& item : list)
            items.push_back(ToJson(item));
        return items;
    }

    static List Read(const Json& json)
    {
        if (!json.IsArray())
            throw JsonError("Expected a list.");
        List list;
        for (const Json& item : json.Items())
            list.push_back(FromJson<typename List::value_type>(item));
        return list;
    }
};

} // namespace Detail

/// Never fails: every field that can be read keeps its stored value, and every other takes its default.
template <Record T>
T FromJsonRepaired(const Json& json)
{
    return Detail::ReadRecord<T>(json, true);
}

template <Record T>
struct JsonCodec<T> {
    static Json Write(const T& record)
    {
        Json::Object members;
        const auto write = [&](const auto& field) {
            Json value = ToJson(std::invoke(field.Member, record));
            if (!(field.OmitsNull && value.IsNull()))
                members.push_back({std::string(field.Name), std::move(value)});
        };
        std::apply([&](const auto&... field) { (write(field), ...); }, T::Fields);
        return members;
    }

    static T Read(const Json& json)
    {
        if (!json.IsObject())
            throw JsonError("Expected an object.");
        return Detail::ReadRecord<T>(json, false);
    }
};

template <>
struct JsonCodec<Json> {
    static Json Write(const Json& value) { return value; }
    static Json Read(const Json& json) { return json; }
};

template <>
struct JsonCodec<bool> {
    static Json Write(bool value) { return value; }
    static bool Read(const Json& json) { return Detail::Expect(json.AsBool(), "true or false"); }
};

template <std::integral Integer>
struct JsonCodec<Integer> {
    static Json Write(Integer value) { return value; }

    static Integer Read(const Json& json)
    {
        const std::int64_t value = Detail::Expect(json.AsInteger(), "a whole number");
        if (!std::in_range<Integer>(value))
            throw JsonError("The number is out of range.");
        return static_cast<Integer>(value);
    }
};

template <>
struct JsonCodec<double> {
    static Json Write(double value) { return value; }
    static double Read(const Json& json) { return Detail::Expect(json.AsDouble(), "a number"); }
};

template <>
struct JsonCodec<QString> {
    static Json Write(const QString& text) { return text.toStdString(); }
    static QString Read(const Json& json) { return Detail::Expect(TextOf(json), "a text"); }
};

/// The name in camelCase; read in any letter case, or as a member's number in a text, as another writer may
/// store it.
template <NamedEnum Enum>
struct JsonCodec<Enum> {
    static Json Write(Enum value) { return ToJson(CamelCase(NameOf(value))); }
    static Enum Read(const Json& json)
    {
        const QString text = FromJson<QString>(json);
        std::optional<Enum> value = ParseEnum<Enum>(text);
        bool isNumber = false;
        const qlonglong number = value ? 0 : text.toLongLong(&isNumber);
        for (const Enum member : isNumber ? EnumValues<Enum>() : std::vector<Enum>())
            if (static_cast<qlonglong>(member) == number)
                value = member;
        return Detail::Expect(value, "a known name");
    }
};

/// As FormatInstant, without the fraction's trailing zeros.
template <>
struct JsonCodec<Instant> {
    static Json Write(Instant instant);
    static Instant Read(const Json& json);
};

template <>
struct JsonCodec<Guid> {
    static Json Write(const Guid& guid) { return ToJson(FormatGuid(guid)); }
    static Guid Read(const Json& json) { return Detail::Expect(ParseGuid(FromJson<QString>(json)), "a GUID"); }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static Json Write(const std::optional<T>& value) { return value ? ToJson(*value) : Json(); }
    static std::optional<T> Read(const Json& json)
    {
        return json.IsNull() ? std::nullopt : std::optional<T>(FromJson<T>(json));
    }
};

template <class T>
struct JsonCodec<std::vector<T>> : Detail::ListCodec<std::vector<T>> {
};

template <class T>
struct JsonCodec<QList<T>> : Detail::ListCodec<QList<T>> {
};

/// An object. The key is anything that is stored as a string.
template <class Key, class T>
struct JsonCodec<std::map<Key, T>> {
    static Json Write(const std::map<Key, T>& map)
    {
        Json::Object members;
        for (const auto& [key, value] : map)
            members.push_back({std::string(ToJson(key).AsString().value()), ToJson(value)});
        return members;
    }

    static std::map<Key, T> Read(const Json& json)
    {
        if (!json.IsObject())
            throw JsonError("Expected an object.");
        std::map<Key, T> map;
        for (const auto& [name, value] : json.Members())
            map.insert_or_assign(FromJson<Key>(name), FromJson<T>(value));
        return map;
    }
};

} // namespace VorleQuib
