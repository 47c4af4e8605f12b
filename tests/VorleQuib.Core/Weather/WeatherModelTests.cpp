/*
 * Checks how forecast codes become conditions, symbols and colours, how temperatures and hours are
 * written, when a snapshot is stale, and how snapshots and settings pass through JSON. The place
 * key links settings and snapshots: a snapshot carries the key of its place, and one for another
 * place is stale however recent it is. Times are fixed and passed in, so results don't depend on
 * the machine's clock.
 */
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Weather/WeatherModel.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// The text must carry its own offset, such as Z. Qt reads ISO text without one as local time, and
// the result would then vary with the machine's time zone.
QDateTime Utc(const char* text)
{
    return QDateTime::fromString(text, Qt::ISODate).toOffsetFromUtc(0);
}

// Ties the settings to a given place, so a snapshot keyed "current" no longer matches them.
WeatherWidgetSettings Custom(const WeatherPlace& place)
{
    WeatherWidgetSettings settings;
    settings.LocationMode = WeatherLocationMode::Custom;
    settings.CustomPlace = place;
    return settings;
}

} // namespace

TEST(WeatherModel, ClassifiesConditionsAsTheForecastCodesSay)
{
    using enum WeatherCondition;
    // Codes without a condition of their own, here 4 and -1, fall back to Cloudy instead of
    // failing. Neighbouring codes can differ: 81 is still Rain, 82 is HeavyRain.
    const struct {
        int code;
        WeatherCondition condition;
    } codes[] = {{0, Clear},      {1, MostlyClear}, {2, PartlyCloudy}, {3, Cloudy},        {4, Cloudy},
                 {-1, Cloudy},    {48, Fog},        {55, Drizzle},     {66, FreezingRain}, {81, Rain},
                 {82, HeavyRain}, {77, Snow},       {86, HeavySnow},   {99, Thunderstorm}};
    for (const auto& [code, condition] : codes)
        EXPECT_EQ(WeatherConditions::FromWmoCode(code), condition) << code;

    // The flag tells day from night. At night Rain gets a symbol with a moon, while Cloudy and
    // HeavyRain show none.
    EXPECT_EQ(WeatherConditions::Symbol(Cloudy, false), "cloud.fill");
    EXPECT_EQ(WeatherConditions::Symbol(Rain, false), "cloud.moon.rain.fill");
    EXPECT_EQ(WeatherConditions::Symbol(HeavyRain, false), "cloud.heavyrain.fill");
    // Even a raw number cast to a condition has to yield a symbol.
    EXPECT_EQ(WeatherConditions::Symbol(WeatherCondition(40), true), "cloud.bolt.rain.fill");
    EXPECT_EQ(WeatherConditions::Gradient(PartlyCloudy, false), std::pair(0x222A40U, 0x424C68U));
    EXPECT_EQ(WeatherConditions::Gradient(MostlyClear, false), std::pair(0x16204AU, 0x303E78U));
    EXPECT_EQ(WeatherConditions::Gradient(Fog, true), std::pair(0x687C96U, 0x92A4BAU));
}

TEST(WeatherModel, FormatsTemperaturesAndThePlacesOwnHours)
{
    // Halves round away from zero, so 21.5 gives 22 and -0.5 gives -1, while -0.4 loses its minus
    // sign. Fahrenheit is converted before rounding: 20 * 9 / 5 + 32 = 68. NaN shows as 0 and 1e12
    // stops at the largest 32-bit integer, since converting such values straight to int is
    // undefined in C++.
    const struct {
        double celsius;
        bool fahrenheit, unit;
        const char* text;
    } cases[] = {{21.5, false, true, "22°C"},        {-0.4, false, false, "0°"},
                 {-0.5, false, false, "-1°"},        {20, true, true, "68°F"},
                 {std::nan(""), false, false, "0°"}, {1e12, false, false, "2147483647°"}};
    for (const auto& [celsius, fahrenheit, unit, text] : cases)
        EXPECT_EQ(WeatherFormat::Temperature(celsius, fahrenheit, unit), QString::fromUtf8(text)) << celsius;

    // The hour follows the place's offset in seconds, not the machine's time zone: 06:00 UTC plus
    // 9 hours is 15. The locale chooses between the 24-hour form, padded to two digits in German,
    // and "3 PM".
    const QDateTime sixUtc = Utc("2026-12-29T06:00:00Z");
    EXPECT_EQ(WeatherFormat::Hour(sixUtc, 9 * 3600, QLocale(QLocale::German)), "15");
    EXPECT_EQ(WeatherFormat::Hour(sixUtc, 0, QLocale(QLocale::German)), "06");
    EXPECT_EQ(WeatherFormat::Hour(sixUtc, 9 * 3600, QLocale(QLocale::English, QLocale::UnitedStates)), "3 PM");
}

TEST(WeatherModel, KeysPlacesAndJudgesStaleness)
{
    const WeatherPlace berlin{"Berlin", "", 52.52, 13.405};
    // The key is made of the coordinates, not the name, and an empty detail adds no comma to the
    // full name.
    EXPECT_EQ(berlin.Id(), "52.52,13.405");
    EXPECT_EQ(berlin.FullName(), "Berlin");
    EXPECT_EQ((WeatherPlace{"Berlin", "Land Berlin, Germany", 1, 2}).FullName(),
              "Berlin, Land Berlin, Germany");

    WeatherWidgetSettings customWithout;
    // Custom mode without a chosen place falls back to the key "current".
    customWithout.LocationMode = WeatherLocationMode::Custom;
    EXPECT_EQ(customWithout.PlaceKey(), "current");
    WeatherWidgetSettings wide;
    // Normalizing limits the size instead of refusing it: the first value is held between 5 and 7,
    // so 9 becomes 7 and 1 becomes 5, and a second value of 2 is raised to 3.
    wide.Size = {{9}, {2}};
    EXPECT_EQ(wide.Normalized().Size, (GridSize{{7}, {3}}));
    wide.Size = {{1}, {2}};
    EXPECT_EQ(wide.Normalized().Size, (GridSize{{5}, {3}}));

    const QDateTime now = Utc("2026-12-29T12:00:00Z");
    WeatherSnapshot snapshot;
    snapshot.PlaceKey = "current";
    // With default settings the limit is 20 minutes and inclusive: stale at exactly 20, still
    // fresh at 19.
    snapshot.FetchedAt = now.addSecs(-20 * 60);
    WeatherWidgetSettings settings;
    EXPECT_TRUE(WeatherSnapshot::IsStale(&snapshot, settings, now));
    snapshot.FetchedAt = now.addSecs(-19 * 60);
    EXPECT_FALSE(WeatherSnapshot::IsStale(&snapshot, settings, now));
    EXPECT_TRUE(WeatherSnapshot::IsStale(&snapshot, Custom(berlin), now));
    EXPECT_TRUE(WeatherSnapshot::IsStale(nullptr, settings, now));
    // An interval of zero is raised to five minutes for the timer, which would otherwise fire
    // without pause. The snapshot, 19 minutes old, is now past its limit.
    settings.RefreshMinutes = 0;
    EXPECT_TRUE(WeatherSnapshot::IsStale(&snapshot, settings, now));
    EXPECT_EQ(WeatherSnapshot::TimerInterval(settings), std::chrono::minutes(5));

    snapshot.Hours = {{now, 1, WeatherCondition::Clear, true},
                      {now.addSecs(3600), 2, WeatherCondition::Clear, true},
                      {now.addSecs(7200), 3, WeatherCondition::Clear, true}};
    // An hour that starts exactly now is no longer upcoming, so the first one returned has 2
    // degrees. Asking for five gives just the two that remain.
    EXPECT_EQ(snapshot.UpcomingHours(1, now).front().TemperatureC, 2);
    EXPECT_EQ(snapshot.UpcomingHours(5, now).size(), 2U);
    EXPECT_TRUE(snapshot.UpcomingHours(0, now).empty());
}

TEST(WeatherModel, CachesASnapshotWithItsOffsetsAndReadsItBack)
{
    WeatherSnapshot snapshot;
    snapshot.PlaceName = "Berlin";
    snapshot.PlaceKey = "52.52,13.405";
    snapshot.FetchedAt = QDateTime::fromString("2026-12-29T13:05:00.250+01:00", Qt::ISODateWithMs);
    snapshot.Condition = WeatherCondition::PartlyCloudy;
    snapshot.Hours = {{Utc("2026-12-29T13:00:00Z"), -2.5, WeatherCondition::Snow, false}};
    snapshot.Sunrise = Utc("2026-12-29T07:16:00Z");
    const Json json = ToJson(snapshot);
    // The text is compared because QDateTime equality compares instants: a lost +01:00 offset
    // would go unnoticed in the round trip below. Milliseconds are written here, but not for the
    // full hour further down.
    EXPECT_EQ(json["fetchedAt"].AsString(), "2026-12-29T13:05:00.250+01:00");
    EXPECT_EQ(json["condition"].Write(), R"("partlyCloudy")");
    EXPECT_EQ(json["hours"].Items().front()["date"].AsString(), "2026-12-29T13:00:00+00:00");
    // Values that were not set read as null in the JSON and must come back unset for the snapshots
    // to be equal.
    EXPECT_TRUE(json["sunset"].IsNull());
    EXPECT_TRUE(json["usAqi"].IsNull());
    EXPECT_EQ(FromJson<WeatherSnapshot>(Json::Parse(json.Write())), snapshot);

    // Numbers are no names of a condition.
    EXPECT_THROW(FromJson<WeatherSnapshot>(Json::Parse(R"({"condition": 2})")), JsonError);
    const WeatherWidgetSettings settings = FromJsonRepaired<WeatherWidgetSettings>(
        Json::Parse(R"({"locationMode":"custom","customPlace":{"name":"Oslo","detail":null,"latitude":59.9,
                        "longitude":10.7},"refreshMinutes":15})"));
    // A null detail is read as an empty string, and the 15 minutes pass through the repair
    // unchanged.
    EXPECT_EQ(settings.FixedPlace(), (WeatherPlace{"Oslo", "", 59.9, 10.7}));
    EXPECT_EQ(settings.RefreshMinutes, 15);
}
