/*
 * Checks the weather services through canned JSON and a fixed base address, without sending a
 * request. The forecast tests go through two helpers: Forecast wraps the hourly and daily parts in
 * a fixed envelope, and Parse supplies the arguments that do not come from the JSON. The parsers
 * fail in different ways: forecasts and place lists throw on text that is not JSON, while air
 * quality and reverse geocoding give nothing, so their callers need no catch for it.
 */
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Weather/WeatherServices.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

const QUrl Base("https://weather.test");

// Both arguments are pasted in as raw JSON text, so each must be a complete object. The current
// weather code is the fraction 61.7, which the parser has to accept.
QByteArray Forecast(const char* hourly,
                    const char* daily = R"({"temperature_2m_max":[7.5],"temperature_2m_min":[1],
                                                              "sunrise":[1767000000],"sunset":[1767030000]})")
{
    return QByteArray(R"({"timezone":"Asia/Tokyo","utc_offset_seconds":32400,
                          "current":{"temperature_2m":4.2,"weather_code":61.7,"is_day":1},"hourly":)") +
           hourly + R"(,"daily":)" + daily + "}";
}

WeatherSnapshot Parse(const QByteArray& json)
{
    // The 42 is the air quality index, which is passed in from outside the forecast and must come
    // out as UsAqi.
    return OpenMeteo::ParseForecast(json, "Tokyo", false, "35.68,139.69", QDateTime::currentDateTime(), 42);
}

} // namespace

TEST(WeatherServices, BuildsTheServicesAddresses)
{
    EXPECT_EQ(
        OpenMeteo::ForecastUri(Base, 52.52, 13.405).toString(),
        "https://weather.test/v1/forecast?latitude=52.52&longitude=13.405&current=temperature_2m,weather_code,"
        "is_day&hourly=temperature_2m,weather_code,is_day&daily=temperature_2m_max,temperature_2m_min,sunrise,"
        "sunset&timezone=auto&forecast_days=2&timeformat=unixtime");
    EXPECT_EQ(OpenMeteo::AirQualityUri(Base, -33.8688, 151.2093).toString(),
              "https://weather.test/v1/air-quality?latitude=-33.8688&longitude=151.2093&current=us_aqi");
    // One character is left after trimming, which is too short to search for; the two of "  Lo"
    // are enough. An empty language falls back on "en".
    EXPECT_EQ(OpenMeteo::SearchUri(Base, " a ", "de"), std::nullopt);
    EXPECT_EQ(OpenMeteo::SearchUri(Base, "  Lo", "")->toString(QUrl::FullyEncoded),
              "https://weather.test/v1/search?name=Lo&count=8&language=en&format=json");
    // The & and = of the typed text must be escaped, or "x=1" would become a parameter of its own.
    // FullyEncoded shows the escapes that a plain toString() would partly decode.
    EXPECT_EQ(OpenMeteo::SearchUri(Base, "São Paulo&x=1", "pt")->toString(QUrl::FullyEncoded),
              "https://weather.test/v1/search?name=S%C3%A3o%20Paulo%26x%3D1&count=8&language=pt&format=json");
    // The fifth decimal is dropped: 52.52004 goes out as 52.52.
    EXPECT_EQ(
        ReverseGeocoder::Uri(Base, 52.52004, 13.4, "de").toString(),
        "https://weather.test/data/reverse-geocode-client?latitude=52.52&longitude=13.4&localityLanguage=de");
}

TEST(WeatherServices, ReadsAForecastWithGapsInItsHours)
{
    // The second temperature is null, so three times give two hours. The is_day array covers only
    // the first of them.
    const WeatherSnapshot snapshot = Parse(Forecast(R"({"time":[1767000000,1767003600,1767007200],
        "temperature_2m":[1,null,3],"weather_code":[0,3,95],"is_day":[0]})"));
    ASSERT_EQ(snapshot.Hours.size(), 2U);
    EXPECT_EQ(snapshot.Hours[0].Date.toSecsSinceEpoch(), 1767000000);
    EXPECT_FALSE(snapshot.Hours[0].IsDay);
    // The hour after the gap keeps its own time, and a missing daylight reads as day.
    EXPECT_EQ(snapshot.Hours[1].Date.toSecsSinceEpoch(), 1767007200);
    EXPECT_TRUE(snapshot.Hours[1].IsDay);
    EXPECT_EQ(snapshot.Hours[1].Condition, WeatherCondition::Thunderstorm);
    EXPECT_EQ(snapshot.Condition, WeatherCondition::Rain);
    EXPECT_EQ(snapshot.UtcOffsetSeconds, 32400);
    EXPECT_EQ(snapshot.TimeZoneId, "Asia/Tokyo");
    EXPECT_EQ(snapshot.HighC, 7.5);
    // Sunset is optional, and the dereference relies on the default daily part of Forecast having
    // one.
    EXPECT_EQ(snapshot.Sunset->toSecsSinceEpoch(), 1767030000);
    EXPECT_EQ(snapshot.UsAqi, 42);

    // Arrays of unequal length give the shortest; an empty daily falls back on the current temperature.
    const WeatherSnapshot shorter =
        Parse(Forecast(R"({"time":[1,2,3],"temperature_2m":[1,2,3],"weather_code":[0,0]})", "{}"));
    EXPECT_EQ(shorter.Hours.size(), 2U);
    EXPECT_EQ(shorter.HighC, 4.2);
    EXPECT_EQ(shorter.LowC, 4.2);
    // Without daily data the sunrise stays empty rather than turning into a time at zero.
    EXPECT_FALSE(shorter.Sunrise);
}

TEST(WeatherServices, RefusesForecastsOfAnotherShape)
{
    // In order: no daily part, a null current temperature, no hourly weather codes, a fractional
    // UTC offset, and an array at the root. An empty daily object is accepted, but a missing one
    // is not.
    const char* broken[] = {
        R"({"current":{"temperature_2m":4,"weather_code":1,"is_day":1},"hourly":{"time":[],"temperature_2m":[],
            "weather_code":[]}})",
        R"({"current":{"temperature_2m":null,"weather_code":1,"is_day":1},"hourly":{"time":[],"temperature_2m":[],
            "weather_code":[]},"daily":{}})",
        R"({"current":{"temperature_2m":4,"weather_code":1,"is_day":1},"hourly":{"time":[],"temperature_2m":[]},
            "daily":{}})",
        R"({"utc_offset_seconds":1.5,"current":{"temperature_2m":4,"weather_code":1,"is_day":1},
            "hourly":{"time":[],"temperature_2m":[],"weather_code":[]},"daily":{}})",
        "[1,2]",
    };
    for (const char* json : broken) {
        try {
            // Only a WeatherFormatError is caught, so an exception of another type escapes the
            // loop and fails the test.
            Parse(json);
            ADD_FAILURE() << json;
        } catch (const WeatherFormatError& error) {
            EXPECT_STREQ(error.what(), "Unexpected Open-Meteo forecast response.");
        }
    }
    // Text that is no JSON at all gives another exception type than JSON of the wrong shape, such
    // as "[1,2]" above.
    EXPECT_THROW(Parse("<html>busy</html>"), JsonError);
}

TEST(WeatherServices, ReadsAirQualityPlacesAndNames)
{
    // A fractional index is rounded, with the half going up: 42.5 gives 43.
    EXPECT_EQ(OpenMeteo::ParseAirQuality(R"({"current":{"us_aqi":42.5}})"), 43);
    EXPECT_EQ(OpenMeteo::ParseAirQuality(R"({"current":{"us_aqi":null}})"), std::nullopt);
    EXPECT_EQ(OpenMeteo::ParseAirQuality(R"({})"), std::nullopt);
    EXPECT_EQ(OpenMeteo::ParseAirQuality("nonsense"), std::nullopt);

    // The second entry has no latitude and is skipped without spoiling the others. An empty or
    // missing region adds nothing to Detail, so Berlin shows just its country and the last place
    // an empty text.
    const std::vector<WeatherPlace> places = OpenMeteo::ParsePlaces(R"({"results":[
        {"name":"Berlin","latitude":52.52,"longitude":13.41,"admin1":"","country":"Germany"},
        {"name":"Nowhere","longitude":1},
        {"name":"Lonely","latitude":1,"longitude":2}]})");
    ASSERT_EQ(places.size(), 2U);
    EXPECT_EQ(places[0].Detail, "Germany");
    EXPECT_EQ(places[1].Detail, "");
    EXPECT_TRUE(OpenMeteo::ParsePlaces(R"({"generationtime_ms":0.1})").empty());
    EXPECT_THROW(OpenMeteo::ParsePlaces("no json"), JsonError);

    // An empty city gives way to the locality, and a city of spaces counts as empty.
    EXPECT_EQ(ReverseGeocoder::ParseName(R"({"city":"","locality":"Mitte"})"), "Mitte");
    EXPECT_EQ(ReverseGeocoder::ParseName(R"({"city":"  "})"), std::nullopt);
    EXPECT_EQ(ReverseGeocoder::ParseName("]"), std::nullopt);
    EXPECT_FALSE(ReverseGeocoder::Moved(std::pair(52.0, 13.0), 52.04, 13.0));
    // In doubles 52.05 - 52.0 comes out slightly below 0.05, so a bare comparison of that
    // difference with >= 0.05 would miss this move.
    EXPECT_TRUE(ReverseGeocoder::Moved(std::pair(52.0, 13.0), 52.05, 13.0));
    // Without an earlier position any place counts as moved, even 0, 0.
    EXPECT_TRUE(ReverseGeocoder::Moved(std::nullopt, 0, 0));
}
