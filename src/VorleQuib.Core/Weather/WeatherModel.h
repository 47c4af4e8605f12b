#pragma once

#include "VorleQuib.Core/Settings/GridSize.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <utility>
#include <vector>

namespace VorleQuib {

enum class WeatherCondition {
    Clear,
    MostlyClear,
    PartlyCloudy,
    Cloudy,
    Fog,
    Drizzle,
    Rain,
    HeavyRain,
    FreezingRain,
    Snow,
    HeavySnow,
    Thunderstorm
};
enum class WeatherLocationMode { Auto, Custom };
enum class WeatherTemperatureUnit { Automatic, Celsius, Fahrenheit };
enum class WeatherAppearance { Dynamic, Glass, Black, White };
/// What the weather store is doing; never stored.
enum class WeatherStatus { Idle, Loading, NeedsLocationPermission, NeedsCustomPlace, Failed };

/// A date and time with its offset from UTC, stored as ISO 8601 with the offset ("2026-03-01T09:00:00+00:00").
template <>
struct JsonCodec<QDateTime> {
    static Json Write(const QDateTime& time);
    static QDateTime Read(const Json& json);
};

/// A place the user picked.
struct WeatherPlace {
    QString Name;
    /// Region and country, joined by ", "; may be empty.
    QString Detail;
    double Latitude = 0;
    double Longitude = 0;

    /// "52.52,13.405", whatever the user's language: the place's key in the cache.
    QString Id() const;
    QString FullName() const;
    bool operator==(const WeatherPlace& other) const;
    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"name", &WeatherPlace::Name},
        Field{"detail", &WeatherPlace::Detail},
        Field{"latitude", &WeatherPlace::Latitude},
        Field{"longitude", &WeatherPlace::Longitude},
    };
};

struct WeatherWidgetSettings;

/// One forecast for one place, as fetched and as cached in "weatherCache.json".
struct WeatherSnapshot {
    static inline const QString CurrentPlaceKey = QStringLiteral("current");

    struct Hour {
        /// The start of the hour, at offset zero.
        QDateTime Date;
        double TemperatureC = 0;
        WeatherCondition Condition = WeatherCondition::Clear;
        bool IsDay = false;

        bool operator==(const Hour& other) const;
        QString ToString() const;

        static constexpr auto Fields = std::tuple{
            Field{"date", &Hour::Date},
            Field{"temperatureC", &Hour::TemperatureC},
            Field{"condition", &Hour::Condition},
            Field{"isDay", &Hour::IsDay},
        };
    };

    QString PlaceName;
    bool IsCurrentLocation = false;
    /// "current" for the computer's own position, else the place's Id.
    QString PlaceKey;
    QString TimeZoneId;
    int UtcOffsetSeconds = 0;
    QDateTime FetchedAt;
    double TemperatureC = 0;
    WeatherCondition Condition = WeatherCondition::Clear;
    bool IsDay = false;
    double HighC = 0;
    double LowC = 0;
    std::vector<Hour> Hours;
    std::optional<QDateTime> Sunrise;
    std::optional<QDateTime> Sunset;
    std::optional<int> UsAqi;

    bool operator==(const WeatherSnapshot& other) const;
    QString ToString() const;

    /// The hours strictly after `now`, at most `count`.
    std::vector<Hour> UpcomingHours(int count, const QDateTime& now) const;
    bool BelongsTo(const WeatherWidgetSettings& settings) const;
    static bool IsStale(const WeatherSnapshot* snapshot, const WeatherWidgetSettings& settings,
                        const QDateTime& now);
    static std::chrono::minutes TimerInterval(const WeatherWidgetSettings& settings);

    static constexpr auto Fields = std::tuple{
        Field{"placeName", &WeatherSnapshot::PlaceName},
        Field{"isCurrentLocation", &WeatherSnapshot::IsCurrentLocation},
        Field{"placeKey", &WeatherSnapshot::PlaceKey},
        Field{"timeZoneId", &WeatherSnapshot::TimeZoneId},
        Field{"utcOffsetSeconds", &WeatherSnapshot::UtcOffsetSeconds},
        Field{"fetchedAt", &WeatherSnapshot::FetchedAt},
        Field{"temperatureC", &WeatherSnapshot::TemperatureC},
        Field{"condition", &WeatherSnapshot::Condition},
        Field{"isDay", &WeatherSnapshot::IsDay},
        Field{"highC", &WeatherSnapshot::HighC},
        Field{"lowC", &WeatherSnapshot::LowC},
        Field{"hours", &WeatherSnapshot::Hours},
        Field{"sunrise", &WeatherSnapshot::Sunrise},
        Field{"sunset", &WeatherSnapshot::Sunset},
        Field{"usAqi", &WeatherSnapshot::UsAqi},
    };
};

/// Stored under "weatherWidgetSettings".
struct WeatherWidgetSettings {
    static inline const QString Key = QStringLiteral("weatherWidgetSettings");
    /// The refresh intervals offered, in minutes.
    static constexpr int RefreshChoices[] = {10, 20, 30, 60};

    GridSize Size{{5}, {3}};
    WeatherLocationMode LocationMode = WeatherLocationMode::Auto;
    std::optional<WeatherPlace> CustomPlace;
    WeatherTemperatureUnit Unit = WeatherTemperatureUnit::Automatic;
    WeatherAppearance Appearance = WeatherAppearance::Dynamic;
    int RefreshMinutes = 20;
    bool ShowHourly = true;

    /// The picked place in Custom mode.
    std::optional<WeatherPlace> FixedPlace() const;
    int WidthCells() const;
    int HourlyColumns() const { return WidthCells(); }
    QString PlaceKey() const;
    WeatherWidgetSettings Normalized() const;
    bool UsesFahrenheit(bool regionIsMetric) const;

    bool operator==(const WeatherWidgetSettings&) const = default;
    QString ToString() const;

    static constexpr auto Fields = std::tuple{
        Field{"size", &WeatherWidgetSettings::Size},
        Field{"locationMode", &WeatherWidgetSettings::LocationMode},
        Field{"customPlace", &WeatherWidgetSettings::CustomPlace},
        Field{"unit", &WeatherWidgetSettings::Unit},
        Field{"appearance", &WeatherWidgetSettings::Appearance},
        Field{"refreshMinutes", &WeatherWidgetSettings::RefreshMinutes},
        Field{"showHourly", &WeatherWidgetSettings::ShowHourly},
    };
};

namespace WeatherConditions {

/// A WMO weather interpretation code as the forecast service reports it.
WeatherCondition FromWmoCode(int code);
/// The name of the condition's symbol.
QString Symbol(WeatherCondition condition, bool isDay);
/// Top and bottom of the card's background, as 0xRRGGBB.
std::pair<std::uint32_t, std::uint32_t> Gradient(WeatherCondition condition, bool isDay);

} // namespace WeatherConditions

namespace WeatherFormat {

/// "21°C", "70°F", or "21°" without the unit; rounded half away from zero.
QString Temperature(double celsius, bool fahrenheit, bool withUnit);
/// The hour at the place's own clock: "3 PM" where the language writes twelve hours, else "15".
QString Hour(const QDateTime& date, int utcOffsetSeconds, const QLocale& locale);

} // namespace WeatherFormat
} // namespace VorleQuib
