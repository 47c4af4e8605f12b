#include "VorleQuib.Core/AIUsage/AIJson.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace VorleQuib::AIJson {

namespace {

// 0001-01-01 and 9999-12-31T23:59:59.9999999, the range of a stored instant.
constexpr std::int64_t FirstSecond = -62135596800;
constexpr std::int64_t LastSecond = 253402300799;

bool InRange(double seconds)
{
    return std::isfinite(seconds) && seconds >= double(FirstSecond) && seconds < double(LastSecond + 1);
}

} // namespace

const Json* Obj(const Json* node, std::string_view name)
{
    if (!node || !node->IsObject())
        return nullptr;
    const Json* child = node->Find(name);
    return child && child->IsObject() ? child : nullptr;
}

std::optional<QString> String(const Json* node)
{
    if (!node)
        return std::nullopt;
    const auto text = node->AsString();
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text->data(), qsizetype(text->size()));
}

std::optional<double> ParseDouble(QStringView text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!shape.match(text.toString()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toString().toDouble(&ok);
    if (!ok && !std::isinf(value))
        return std::nullopt;
    return value;
}

std::optional<double> Number(const Json* node)
{
    if (!node)
        return std::nullopt;
    if (node->IsNumber()) {
        if (const auto value = node->AsDouble())
            return value;
        const auto text = node->NumberText();
        return text && text->starts_with('-') ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity();
    }
    if (const auto flag = node->AsBool())
        return *flag ? 1.0 : 0.0;
    if (const auto text = String(node))
        return ParseDouble(*text);
    return std::nullopt;
}

std::optional<int> Integer(const Json* node)
{
    const auto value = Number(node);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double truncated = std::trunc(*value);
    if (truncated >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(truncated);
}

std::optional<double> FirstNumber(const Json* node, std::initializer_list<std::string_view> names)
{
    if (!node || !node->IsObject())
        return std::nullopt;
    for (const std::string_view name : names) {
        if (const auto value = Number(node->Find(name)))
            return value;
    }
    return std::nullopt;
}

std::optional<bool> Bool(const Json* node)
{
    return node ? node->AsBool() : std::nullopt;
}

std::optional<Instant> FromEpoch(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value > 1e10)
        value /= 1000;
    if (!InRange(value))
        return std::nullopt;
    return Instant(std::chrono::duration_cast<Ticks>(Seconds(value)));
}

std::optional<Instant> AddSeconds(Instant at, double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const double total = std::chrono::duration<double>(at.time_since_epoch()).count() + seconds;
    if (!InRange(total))
        return std::nullopt;
    return at + std::chrono::duration_cast<Ticks>(Seconds(seconds));
}

std::optional<Instant> Date(const Json* node)
{
    if (!node)
        return std::nullopt;
    if (const auto text = String(node)) {
        if (text->contains(u'T')) {
            QDateTime time = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
            if (time.isValid()) {
                if (time.timeSpec() == Qt::LocalTime)
                    time.setTimeZone(QTimeZone::utc());
                const std::int64_t seconds = time.toSecsSinceEpoch();
                if (seconds >= FirstSecond && seconds <= LastSecond)
                    return ToInstant(time);
            }
        }
        if (const auto number = ParseDouble(*text))
            return FromEpoch(*number);
        return std::nullopt;
    }
    if (const auto number = Number(node))
        return FromEpoch(*number);
    return std::nullopt;
}

std::optional<QString> JwtSubject(const QString& token)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() < 2)
        return std::nullopt;
    QByteArray payload = parts[1].toLatin1();
    payload.replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto object =
        ParseObject(std::string_view(decoded.decoded.constData(), std::size_t(decoded.decoded.size())));
    if (!object)
        return std::nullopt;
    return String(object->Find("sub"));
}

std::optional<Json> ParseObject(std::string_view text)
{
    while (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::nullopt;
    auto parsed = Json::TryParse(text);
    if (!parsed || !parsed->IsObject())
        return std::nullopt;
    return parsed;
}

} // namespace VorleQuib::AIJson
