#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace VorleQuib {

/// A value bound to a statement's parameter. Nothing is bound as NULL.
class DbArgument {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, QString, QByteArray>;

    DbArgument(std::nullptr_t = nullptr) {}
    DbArgument(std::nullopt_t) {}
    DbArgument(bool value) : value_(std::int64_t(value)) {}
    template <std::integral Integer>
    DbArgument(Integer value) : value_(std::int64_t(value))
    {
    }
    DbArgument(double value) : value_(value) {}
    DbArgument(QString text) : value_(std::move(text)) {}
    DbArgument(const char* text) : value_(QString::fromUtf8(text)) {}
    DbArgument(QByteArray bytes) : value_(std::move(bytes)) {}
    template <class T>
    DbArgument(const std::optional<T>& value)
    {
        if (value)
            *this = DbArgument(*value);
    }

    const Value& Get() const { return value_; }

private:
    Value value_;
};

/// The forms in which values are stored in the database.
namespace DbValue {

/// "2025-03-05", whatever the user's language.
QString Day(QDate date);
/// The day of exactly the form that Day writes; nothing for any other text or a date that does not exist.
std::optional<QDate> ParseDay(QStringView text);

} // namespace DbValue
} // namespace VorleQuib
