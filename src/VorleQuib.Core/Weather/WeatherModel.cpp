/*
 * Holds the rules of the weather widget that need neither network nor drawing: how values are
 * stored and compared, when data is too old, and how conditions and temperatures are shown.
 * Settings and snapshots meet in the place key: the settings derive one from their fixed place or
 * use the constant for the current location, and a snapshot counts only while its own key is the
 * same. FromWmoCode reduces a weather code to a condition, from which Symbol and Gradient choose
 * the look by day or night. The functions change no shared state, and the time is passed in where
 * it matters.
 */
#include "VorleQuib.Core/Weather/WeatherModel.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

/// The shortest text that reads back as the same number, with "." whatever the language.
QString Shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool SameDouble(double a, double b)
{
    // NaN is not equal to itself, so without the second test a value holding NaN would differ from
    // its own copy.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameInstant(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    // Compares moments, not their notation: 12:00+02:00 equals 10:00Z. Two absent times are equal,
    // and `b` is read only when both are present.
    return a.has_value() == b.has_value() && (!a || a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch());
}

QString TextOfTime(const std::optional<QDateTime>& time)
{
    return time ? time->toString(Qt::ISODateWithMs) : QStringLiteral("null");
}

} // namespace

Json JsonCodec<QDateTime>::Write(const QDateTime& time)
{
    if (!time.isValid())
        return Json();
    // Milliseconds are written only when there are some, so whole seconds stay short.
    const QString pattern =
        time.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz") : QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    // The sign is taken apart from the size so that the divisions work on a positive number. An
    // offset of -12600 seconds gives 210 minutes, then 3 and 30, written "-03:30". UTC is written
    // "+00:00".
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(QString(QChar(offset < 0 ? u'-' : u'+')))
                             .arg(minutes / 60, 2, 10, QChar(u'0'))
                             .arg(minutes % 60, 2, 10, QChar(u'0'));
    return ToJson(time.toString(pattern) + zone);
}

QDateTime JsonCodec<QDateTime>::Read(const Json& json)
{
    const QString text = FromJson<QString>(json);
    // Text with or without milliseconds is accepted. Text without an offset is read as local time
    // of this computer.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        throw JsonError("Expected a date and time.");
    return time;
}

QString WeatherPlace::Id() const
{
    // Built from the coordinates alone, such as "52.52,13.405", so renaming a place keeps its key
    // and the snapshots stored for it. The shortest form matters: another way of writing the
    // numbers would no longer match stored keys.
    return Shortest(Latitude) + u',' + Shortest(Longitude);
}

QString WeatherPlace::FullName() const
{
    return Detail.isEmpty() ? Name : Name + QStringLiteral(", ") + Detail;
}

bool WeatherPlace::operator==(const WeatherPlace& other) const
{
    return Name == other.Name && Detail == other.Detail && SameDouble(Latitude, other.Latitude) &&
           SameDouble(Longitude, other.Longitude);
}

QString WeatherPlace::ToString() const
{
    // One arg call with all the texts replaces the markers in a single pass, so a name that
    // contains "%3" is not filled in by a later value.
    return QStringLiteral("WeatherPlace { Name = %1, Detail = %2, Latitude = %3, Longitude = %4, Id = %5, "
                          "FullName = %6 }")
        .arg(Name, Detail, Shortest(Latitude), Shortest(Longitude), Id(), FullName());
}

bool WeatherSnapshot::Hour::operator==(const Hour& other) const
{
    return SameInstant(Date, other.Date) && SameDouble(TemperatureC, other.TemperatureC) &&
           Condition == other.Condition && IsDay == other.IsDay;
}

QString WeatherSnapshot::Hour::ToString() const
{
    return QStringLiteral("Hour { Date = %1, TemperatureC = %2, Condition = %3, IsDay = %4 }")
        .arg(TextOfTime(Date), Shortest(TemperatureC), NameOf(Condition), IsDay ? "True" : "False");
}

bool WeatherSnapshot::operator==(const WeatherSnapshot& other) const
{
    // FetchedAt takes part, so two fetches with the same weather at different times are not equal.
    // Hours are compared in order, each by Hour's own operator.
    return PlaceName == other.PlaceName && IsCurrentLocation == other.IsCurrentLocation &&
           PlaceKey == other.PlaceKey && TimeZoneId == other.TimeZoneId &&
           UtcOffsetSeconds == other.UtcOffsetSeconds && SameInstant(FetchedAt, other.FetchedAt) &&
           SameDouble(TemperatureC, other.TemperatureC) && Condition == other.Condition &&
           IsDay == other.IsDay && SameDouble(HighC, other.HighC) && SameDouble(LowC, other.LowC) &&
           Hours == other.Hours && SameInstant(Sunrise, other.Sunrise) && SameInstant(Sunset, other.Sunset) &&
           UsAqi == other.UsAqi;
}

QString WeatherSnapshot::ToString() const
{
    // Each arg call fills the lowest markers still open, so the calls must follow the numbering;
    // numbers have calls of their own between the texts.
    return QStringLiteral(
               "WeatherSnapshot { PlaceName = %1, IsCurrentLocation = %2, PlaceKey = %3, TimeZoneId = %4, "
               "UtcOffsetSeconds = %5, FetchedAt = %6, TemperatureC = %7, Condition = %8, IsDay = %9, "
               "HighC = %10, LowC = %11, Hours = %12, Sunrise = %13, Sunset = %14, UsAqi = %15 }")
        .arg(PlaceName, IsCurrentLocation ? "True" : "False", PlaceKey, TimeZoneId)
        .arg(UtcOffsetSeconds)
        .arg(TextOfTime(FetchedAt), Shortest(TemperatureC), NameOf(Condition), IsDay ? "True" : "False",
             Shortest(HighC), Shortest(LowC))
        .arg(Hours.size())
        .arg(TextOfTime(Sunrise), TextOfTime(Sunset), UsAqi ? QString::number(*UsAqi) : QStringLiteral("null"));
}

std::vector<WeatherSnapshot::Hour> WeatherSnapshot::UpcomingHours(int count, const QDateTime& now) const
{
    // Takes the first matches in stored order, so Hours must ascend in time for these to be the
    // next ones. The result may be shorter than `count`, and is empty for a count of zero or less.
    std::vector<Hour> hours;
    for (const Hour& hour : Hours) {
        if (int(hours.size()) >= count)
            break;
        // Strictly later: at exactly 14:00 the entry for 14:00 is left out.
        if (hour.Date > now)
            hours.push_back(hour);
    }
    return hours;
}

bool WeatherSnapshot::BelongsTo(const WeatherWidgetSettings& settings) const
{
    return PlaceKey == settings.PlaceKey();
}

bool WeatherSnapshot::IsStale(const WeatherSnapshot* snapshot, const WeatherWidgetSettings& settings,
                              const QDateTime& now)
{
    // No data, or data for another place, is stale whatever its age, so changing the place calls
    // for a new fetch at once.
    if (!snapshot || !snapshot->BelongsTo(settings))
        return true;
    // With 15 minutes the limit is 900,000 ms, and data of exactly that age is stale. The product
    // is formed in 64 bits because 32 would overflow above 35,791 minutes. A fetch time ahead of
    // `now` gives a negative age, which stays below any positive limit.
    return snapshot->FetchedAt.msecsTo(now) >= std::int64_t(settings.RefreshMinutes) * 60'000;
}

std::chrono::minutes WeatherSnapshot::TimerInterval(const WeatherWidgetSettings& settings)
{
    // The timer never runs more often than every 5 minutes, while IsStale uses the setting as it
    // is. With 2 minutes set, data is stale after 2 but the timer interval is 5.
    return std::chrono::minutes(std::max(5, settings.RefreshMinutes));
}

std::optional<WeatherPlace> WeatherWidgetSettings::FixedPlace() const
{
    // A custom place stays stored while another mode is chosen but has no effect then. Custom mode
    // without a place gives nothing too, so PlaceKey falls back to the current location.
    return LocationMode == WeatherLocationMode::Custom ? CustomPlace : std::nullopt;
}

int WeatherWidgetSettings::WidthCells() const
{
    // A stored width of 4 counts as 5 and one of 9 as 7.
    return std::clamp(Size.Width.Value, 5, 7);
}

QString WeatherWidgetSettings::PlaceKey() const
{
    const std::optional<WeatherPlace> place = FixedPlace();
    return place ? place->Id() : WeatherSnapshot::CurrentPlaceKey;
}

WeatherWidgetSettings WeatherWidgetSettings::Normalized() const
{
    WeatherWidgetSettings copy = *this;
    // The height is fixed at 3 cells whatever was stored. Only the size is corrected; the other
    // settings, RefreshMinutes among them, pass through unchanged.
    copy.Size = {{WidthCells()}, {3}};
    return copy;
}

bool WeatherWidgetSettings::UsesFahrenheit(bool regionIsMetric) const
{
    switch (Unit) {
    case WeatherTemperatureUnit::Celsius: return false;
    case WeatherTemperatureUnit::Fahrenheit: return true;
    case WeatherTemperatureUnit::Automatic: return !regionIsMetric;
    }
    // Reached only by a value outside the enumeration, which then reads as Celsius.
    return false;
}

QString WeatherWidgetSettings::ToString() const
{
    return QStringLiteral(
               "WeatherWidgetSettings { Size = %1 x %2, LocationMode = %3, CustomPlace = %4, Unit = %5, "
               "Appearance = %6, RefreshMinutes = %7, ShowHourly = %8, FixedPlace = %9, "
               "WidthCells = %10, HourlyColumns = %11, PlaceKey = %12 }")
        .arg(Size.Width.Value)
        .arg(Size.Height.Value)
        .arg(NameOf(LocationMode), CustomPlace ? CustomPlace->ToString() : QStringLiteral("null"), NameOf(Unit),
             NameOf(Appearance))
        .arg(RefreshMinutes)
        .arg(ShowHourly ? "True" : "False", FixedPlace() ? FixedPlace()->ToString() : QStringLiteral("null"))
        .arg(WidthCells())
        .arg(HourlyColumns())
        .arg(PlaceKey());
}

namespace WeatherConditions {

WeatherCondition FromWmoCode(int code)
{
    // Neighbouring codes may differ in result: 80 and 81 are rain, but 82 joins 65 as heavy rain.
    // Likewise 85 is snow and 86 heavy snow.
    switch (code) {
    case 0: return WeatherCondition::Clear;
    case 1: return WeatherCondition::MostlyClear;
    case 2: return WeatherCondition::PartlyCloudy;
    case 45:
    case 48: return WeatherCondition::Fog;
    case 51:
    case 53:
    case 55: return WeatherCondition::Drizzle;
    case 56:
    case 57:
    case 66:
    case 67: return WeatherCondition::FreezingRain;
    case 61:
    case 63:
    case 80:
    case 81: return WeatherCondition::Rain;
    case 65:
    case 82: return WeatherCondition::HeavyRain;
    case 71:
    case 73:
    case 77:
    case 85: return WeatherCondition::Snow;
    case 75:
    case 86: return WeatherCondition::HeavySnow;
    case 95:
    case 96:
    case 99: return WeatherCondition::Thunderstorm;
    // Code 3 and any code not listed above end here, so an unknown code still gives a condition
    // that can be shown.
    default: return WeatherCondition::Cloudy;
    }
}

QString Symbol(WeatherCondition condition, bool isDay)
{
    // Day and night differ only for clear, mostly clear, partly cloudy and rain; the other
    // conditions have one symbol for both.
    switch (condition) {
    case WeatherCondition::Clear:
        return isDay ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill");
    case WeatherCondition::MostlyClear:
    case WeatherCondition::PartlyCloudy:
        return isDay ? QStringLiteral("cloud.sun.fill") : QStringLiteral("cloud.moon.fill");
    case WeatherCondition::Cloudy: return QStringLiteral("cloud.fill");
    case WeatherCondition::Fog: return QStringLiteral("cloud.fog.fill");
    case WeatherCondition::Drizzle: return QStringLiteral("cloud.drizzle.fill");
    case WeatherCondition::Rain:
        return isDay ? QStringLiteral("cloud.rain.fill") : QStringLiteral("cloud.moon.rain.fill");
    case WeatherCondition::HeavyRain: return QStringLiteral("cloud.heavyrain.fill");
    case WeatherCondition::FreezingRain: return QStringLiteral("cloud.sleet.fill");
    case WeatherCondition::Snow: return QStringLiteral("cloud.snow.fill");
    case WeatherCondition::HeavySnow: return QStringLiteral("snowflake");
    // Serves thunderstorms and any value outside the enumeration.
    default: return QStringLiteral("cloud.bolt.rain.fill");
    }
}

std::pair<std::uint32_t, std::uint32_t> Gradient(WeatherCondition condition, bool isDay)
{
    using enum WeatherCondition;
    // Night has just three looks: clear or mostly clear, thunderstorm, and one for everything
    // else, so rain and snow share their colours after dark.
    if (!isDay) {
        if (condition == Clear || condition == MostlyClear)
            return {0x16204A, 0x303E78};
        if (condition == Thunderstorm)
            return {0x1C1A30, 0x3A3656};
        return {0x222A40, 0x424C68};
    }
    switch (condition) {
    case Clear:
    case MostlyClear: return {0x2E78D6, 0x66A8EC};
    case PartlyCloudy: return {0x4680C4, 0x80A8D6};
    case Cloudy:
    case Fog: return {0x687C96, 0x92A4BA};
    case Drizzle:
    case Rain:
    case FreezingRain: return {0x526EA0, 0x7A94C4};
    case HeavyRain: return {0x3E5070, 0x647696};
    case Snow:
    case HeavySnow: return {0x7892B8, 0xAABCD6};
    // By day only thunderstorms, or a value outside the enumeration, get here.
    default: return {0x3A3C5C, 0x626488};
    }
}

} // namespace WeatherConditions

namespace WeatherFormat {

QString Temperature(double celsius, bool fahrenheit, bool withUnit)
{
    // Converted before rounding, since rounding first would shift the result: 21.6 °C is 70.88 °F
    // and shows 71, while 22 °C would give 71.6 and show 72.
    const double value = fahrenheit ? celsius * 9 / 5 + 32 : celsius;
    const int whole = RoundAwayToInt(value);
    // A whole number has no negative zero, so a value that rounds to zero from below shows "0°"
    // without a minus sign.
    QString text = QString::number(whole) + QChar(0x00B0);
    if (withUnit)
        text += fahrenheit ? u'F' : u'C';
    return text;
}

QString Hour(const QDateTime& date, int utcOffsetSeconds, const QLocale& locale)
{
    // The hour is that of the place, not of this computer: 22:30 UTC with an offset of 7200
    // seconds is 00:30 there, so hour 0.
    const QDateTime local = date.toOffsetFromUtc(utcOffsetSeconds);
    const int hour = local.time().hour();
    // In Qt's time formats a lower-case "h" marks the 12-hour clock and "H" the 24-hour one.
    if (locale.timeFormat(QLocale::ShortFormat).contains(u'h')) {
        const QString designator = hour < 12 ? locale.amText() : locale.pmText();
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int twelve = hour % 12 == 0 ? 12 : hour % 12;
        // Trimming removes the blank left over when the language has no text for the half of the
        // day.
        return (QString::number(twelve) + u' ' + designator).trimmed();
    }
    // Two digits with a leading zero, so 7 shows as "07". Minutes are dropped in both forms.
    return QStringLiteral("%1").arg(hour, 2, 10, QChar(u'0'));
}

} // namespace WeatherFormat
} // namespace VorleQuib
