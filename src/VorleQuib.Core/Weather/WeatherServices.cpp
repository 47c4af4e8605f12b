#include "VorleQuib.Core/Weather/WeatherServices.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Json/Json.h"

#include <cmath>
#include <numbers>

namespace VorleQuib {

namespace {

const QString UnexpectedForecast = QStringLiteral("Unexpected Open-Meteo forecast response.");

QString Shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// At most three decimals, without trailing zeros.
QString ThreeDecimals(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString Encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString LanguageOrEnglish(const QString& language)
{
    return language.trimmed().isEmpty() ? QStringLiteral("en") : language.trimmed();
}

QUrl Address(const QUrl& base, const QString& path, const QString& query)
{
    QString root = base.toString(QUrl::FullyEncoded);
    while (root.endsWith(u'/'))
        root.chop(1);
    return QUrl::fromEncoded((root + path + u'?' + query).toLatin1(), QUrl::StrictMode);
}

/// A member that the forecast must have, of the kind it must be.
const Json& Required(const Json& object, std::string_view name)
{
    const Json* member = object.Find(name);
    if (!member || member->IsNull())
        throw JsonError("missing " + std::string(name));
    return *member;
}

double Number(const Json& object, std::string_view name)
{
    const std::optional<double> value = Required(object, name).AsDouble();
    if (!value)
        throw JsonError(std::string(name) + " is no number");
    return *value;
}

const Json& Array(const Json& object, std::string_view name)
{
    const Json& value = Required(object, name);
    if (!value.IsArray())
        throw JsonError(std::string(name) + " is no array");
    return value;
}

int WholeInt(double value, const char* what)
{
    if (!std::isfinite(value) || value != std::trunc(value) ||
        value < double(std::numeric_limits<int>::min()) || value > double(std::numeric_limits<int>::max()))
        throw JsonError(std::string(what) + " does not fit");
    return int(value);
}

int Truncated(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 2147483648.0)
        throw JsonError("weather_code does not fit");
    return int(std::trunc(value));
}

QDateTime FromUnixSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e13)
        throw JsonError("time does not fit");
    return QDateTime::fromMSecsSinceEpoch(std::int64_t(seconds * 1000), Qt::OffsetFromUTC, 0);
}

int RoundedIndex(double value)
{
    return RoundAwayToInt(value);
}

} // namespace

namespace OpenMeteo {

QUrl ForecastUri(const QUrl& base, double latitude, double longitude)
{
    return Address(base, QStringLiteral("/v1/forecast"),
                   QStringLiteral("latitude=%1&longitude=%2&current=temperature_2m,weather_code,is_day"
                                  "&hourly=temperature_2m,weather_code,is_day"
                                  "&daily=temperature_2m_max,temperature_2m_min,sunrise,sunset&timezone=auto"
                                  "&forecast_days=2&timeformat=unixtime")
                       .arg(Shortest(latitude), Shortest(longitude)));
}

QUrl AirQualityUri(const QUrl& base, double latitude, double longitude)
{
    return Address(
        base, QStringLiteral("/v1/air-quality"),
        QStringLiteral("latitude=%1&longitude=%2&current=us_aqi").arg(Shortest(latitude), Shortest(longitude)));
}

std::optional<QUrl> SearchUri(const QUrl& base, const QString& query, const QString& language)
{
    const QString trimmed = query.trimmed();
    if (trimmed.size() < 2)
        return std::nullopt;
    return Address(base, QStringLiteral("/v1/search"),
                   QStringLiteral("name=%1&count=8&language=%2&format=json")
                       .arg(Encoded(trimmed), Encoded(LanguageOrEnglish(language))));
}

std::optional<double> FirstNumber(const Json& object, std::string_view name)
{
    const Json* member = object.Find(name);
    if (!member || !member->IsArray() || member->Items().empty())
        return std::nullopt;
    return member->Items().front().AsDouble();
}

WeatherSnapshot ParseForecast(const QByteArray& json, const QString& placeName, bool isCurrentLocation,
                              const QString& placeKey, const QDateTime& fetchedAt, std::optional<int> usAqi)
{
    const Json root = Json::Parse(ViewOf(json));
    try {
        if (!root.IsObject())
            throw JsonError("the answer is no object");
        const Json& current = Required(root, "current");
        const Json& hourly = Required(root, "hourly");
        const Json& daily = Required(root, "daily");
        if (!current.IsObject() || !hourly.IsObject() || !daily.IsObject())
            throw JsonError("current, hourly or daily is no object");
        const double temperature = Number(current, "temperature_2m");

        WeatherSnapshot snapshot;
        snapshot.PlaceName = placeName;
        snapshot.PlaceKey = placeKey;
        snapshot.IsCurrentLocation = isCurrentLocation;
        snapshot.FetchedAt = fetchedAt;
        snapshot.UsAqi = usAqi;

        const Json& times = Array(hourly, "time");
        const Json& temperatures = Array(hourly, "temperature_2m");
        const Json& codes = Array(hourly, "weather_code");
        const Json* days = hourly.Find("is_day");
        const bool hasDays = days && days->IsArray();
        const std::size_t count =
            std::min({times.Items().size(), temperatures.Items().size(), codes.Items().size()});
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<double> hourTemperature = temperatures.Items()[i].AsDouble();
            const std::optional<double> code = codes.Items()[i].AsDouble();
            if (!hourTemperature || !code)
                continue;
            bool isDay = true;
            if (hasDays && i < days->Items().size())
                if (const std::optional<double> day = days->Items()[i].AsDouble())
                    isDay = *day != 0;
            const std::optional<double> time = times.Items()[i].AsDouble();
            if (!time)
                throw JsonError("time is no number");
            snapshot.Hours.push_back({FromUnixSeconds(*time), *hourTemperature,
                                      WeatherConditions::FromWmoCode(Truncated(*code)), isDay});
        }

        if (const Json* zone = root.Find("timezone"); zone && !zone->IsNull()) {
            const std::optional<QString> name = TextOf(*zone);
            if (!name)
                throw JsonError("timezone is no text");
            snapshot.TimeZoneId = *name;
        }
        if (const Json* offset = root.Find("utc_offset_seconds"); offset && !offset->IsNull()) {
            const std::optional<double> seconds = offset->AsDouble();
            if (!seconds)
                throw JsonError("utc_offset_seconds is no number");
            snapshot.UtcOffsetSeconds = WholeInt(*seconds, "utc_offset_seconds");
        }
        snapshot.TemperatureC = temperature;
        snapshot.Condition = WeatherConditions::FromWmoCode(Truncated(Number(current, "weather_code")));
        snapshot.IsDay = Number(current, "is_day") != 0;
        snapshot.HighC = FirstNumber(daily, "temperature_2m_max").value_or(temperature);
        snapshot.LowC = FirstNumber(daily, "temperature_2m_min").value_or(temperature);
        if (const std::optional<double> sunrise = FirstNumber(daily, "sunrise"))
            snapshot.Sunrise = FromUnixSeconds(*sunrise);
        if (const std::optional<double> sunset = FirstNumber(daily, "sunset"))
            snapshot.Sunset = FromUnixSeconds(*sunset);
        return snapshot;
    } catch (const JsonError& error) {
        throw WeatherFormatError(UnexpectedForecast, QString::fromUtf8(error.what()));
    }
}

std::optional<int> ParseAirQuality(const QByteArray& json)
{
    const std::optional<Json> root = Json::TryParse(ViewOf(json));
    if (!root || !root->IsObject())
        return std::nullopt;
    const Json* current = root->Find("current");
    if (!current || !current->IsObject())
        return std::nullopt;
    const Json* index = current->Find("us_aqi");
    const std::optional<double> value = index ? index->AsDouble() : std::nullopt;
    return value ? std::optional(RoundedIndex(*value)) : std::nullopt;
}

std::vector<WeatherPlace> ParsePlaces(const QByteArray& json)
{
    const Json root = Json::Parse(ViewOf(json));
    std::vector<WeatherPlace> places;
    const Json* results = root.IsObject() ? root.Find("results") : nullptr;
    if (!results || !results->IsArray())
        return places;
    for (const Json& item : results->Items()) {
        const Json* nameValue = item.Find("name");
        const std::optional<QString> name = nameValue ? TextOf(*nameValue) : std::nullopt;
        const Json* latitudeValue = item.Find("latitude");
        const Json* longitudeValue = item.Find("longitude");
        const std::optional<double> latitude = latitudeValue ? latitudeValue->AsDouble() : std::nullopt;
        const std::optional<double> longitude = longitudeValue ? longitudeValue->AsDouble() : std::nullopt;
        if (!name || !latitude || !longitude)
            continue;
        QStringList detail;
        for (const char* part : {"admin1", "country"}) {
            const Json* value = item.Find(part);
            if (const std::optional<QString> text = value ? TextOf(*value) : std::nullopt;
                text && !text->isEmpty())
                detail << *text;
        }
        places.push_back({*name, detail.join(QStringLiteral(", ")), *latitude, *longitude});
    }
    return places;
}

} // namespace OpenMeteo

namespace ReverseGeocoder {

QUrl Uri(const QUrl& base, double latitude, double longitude, const QString& language)
{
    return Address(
        base, QStringLiteral("/data/reverse-geocode-client"),
        QStringLiteral("latitude=%1&longitude=%2&localityLanguage=%3")
            .arg(ThreeDecimals(latitude), ThreeDecimals(longitude), Encoded(LanguageOrEnglish(language))));
}

std::optional<QString> ParseName(const QByteArray& json)
{
    const std::optional<Json> root = Json::TryParse(ViewOf(json));
    if (!root || !root->IsObject())
        return std::nullopt;
    for (const char* member : {"city", "locality", "principalSubdivision"}) {
        const Json* value = root->Find(member);
        if (const std::optional<QString> text = value ? TextOf(*value) : std::nullopt;
            text && !text->trimmed().isEmpty())
            return *text;
    }
    return std::nullopt;
}

bool Moved(const std::optional<std::pair<double, double>>& previous, double latitude, double longitude)
{
    if (!previous)
        return true;
    constexpr double KilometresPerDegree = 111;
    const double northSouth = (latitude - previous->first) * KilometresPerDegree;
    const double eastWest =
        std::cos(latitude * std::numbers::pi / 180) * (longitude - previous->second) * KilometresPerDegree;
    return std::sqrt(northSouth * northSouth + eastWest * eastWest) > 5;
}

} // namespace ReverseGeocoder
} // namespace VorleQuib
