// The weather widget as a person uses it, against a loopback server that stands in for the weather services: a
// city searched and picked in the options gives one search request and a forecast in the city's own hours; the
// cached card still shows after a restart with the services down; and in automatic mode nothing asks for the
// position until the card is clicked, after which the place's name shows with the location glyph.

#include "ActivityJourney.h"
#include "support/GeoClueStandIn.h"
#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/PanelJourney.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

// The pieces are joined as plain text, so `weather` must itself be a complete JSON object, "{}" at
// the least. All four service addresses get the same base, so one server plays every service and
// tells them apart by request path alone.
QByteArray SettingsFor(const LoopbackServer& server, const QByteArray& weather)
{
    const QByteArray base = server.Address().toString().toUtf8();
    return R"({"quibSettings": {"enabledWidgets": ["weather"]},
  "serviceAddresses": {"weatherForecast": ")" +
           base + R"(", "weatherAirQuality": ")" + base + R"(", "weatherGeocoding": ")" + base +
           R"(", "weatherReverseGeocoding": ")" + base + R"("},
  "weatherWidgetSettings": )" +
           weather + "}";
}

/// The next six whole hours from now, as the forecast service gives them.
std::vector<qint64> NextHours()
{
    // The integer division drops the part of the hour already gone, and counting starts at 1, so
    // the first entry is later than now: at 7250 seconds, 7250 / 3600 is 2 and the first hour is 3
    // * 3600 = 10800.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::vector<qint64> hours;
    for (int i = 1; i <= 6; ++i)
        hours.push_back((now / 3600 + i) * 3600);
    return hours;
}

// `hours` must not be empty, because its first entry also serves as sunrise and sunset. The
// weather codes and day flags are fixed lists of six, so six hours, as NextHours gives, keep the
// hourly arrays equally long.
QByteArray Forecast(const std::vector<qint64>& hours, int offset)
{
    QStringList times, temperatures;
    for (std::size_t i = 0; i < hours.size(); ++i) {
        times << QString::number(hours[i]);
        temperatures << QString::number(18 + int(i));
    }
    // The order of the `arg` calls matters, since each fills the lowest numbered places left: the
    // offset takes %1, the two joined lists take %2 and %3 together, and the first hour takes both
    // %4.
    return QString(R"({"timezone":"Asia/Tokyo","utc_offset_seconds":%1,
        "current":{"temperature_2m":21.4,"weather_code":2,"is_day":1},
        "hourly":{"time":[%2],"temperature_2m":[%3],"weather_code":[0,1,2,3,61,95],"is_day":[1,1,1,1,1,1]},
        "daily":{"temperature_2m_max":[24],"temperature_2m_min":[12],"sunrise":[%4],"sunset":[%4]}})")
        .arg(offset)
        .arg(times.join(','), temperatures.join(','))
        .arg(hours.front())
        .toUtf8();
}

/// The label of an hour at the place's clock, in either way the program's language writes hours.
QStringList HourLabels(qint64 seconds, int offset)
{
    // For 15:00 UTC and an offset of 32400 the hour is 0, which gives the labels "00" and "12 AM";
    // without the special case for 0 the second would read "0 AM".
    const int hour = QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, offset).time().hour();
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return {QString("%1").arg(hour, 2, 10, QChar('0')),
            QString("%1 %2").arg(twelve).arg(hour < 12 ? "AM" : "PM")};
}

// The element tree is read afresh on each poll, and the first element bearing one of the names is
// kept. If none turns up before the wait ends, the result is empty, which a caller can test as
// false.
std::optional<AccessibleElement> FindAny(Journey& journey, const QStringList& names)
{
    std::optional<AccessibleElement> found;
    journey.WaitFor([&] {
        for (const AccessibleElement& element : journey.Elements())
            if (names.contains(element.Name))
                return bool(found = element);
        return false;
    });
    return found;
}

} // namespace

TEST(Weather, APickedCityShowsItsOwnHoursAndTheCacheOutlivesTheServices)
{
    const std::vector<qint64> hours = NextHours();
    const int tokyo = 9 * 3600;
    // The folder and its path are declared outside the inner block, so the cache written there is
    // still on disk for the second program after the first one and the server are destroyed.
    QTemporaryDir home;
    QString dataHome;
    {
        LoopbackServer server;
        server.Answer("/v1/search",
                      {.Body = R"({"results":[{"name":"Tokyo","latitude":35.6895,"longitude":139.6917,
            "admin1":"Tokyo","country":"Japan"},{"name":"Tokyo Station","latitude":35.68,"longitude":139.76,
            "country":"Japan"}]})"});
        server.Answer("/v1/forecast", {.Body = Forecast(hours, tokyo)});
        server.Answer("/v1/air-quality", {.Body = R"({"current":{"us_aqi":31}})"});
        dataHome = Seeded(home, SettingsFor(server, R"({"unit": "celsius"})"));
        Journey journey({.Arguments = {"--settings:Quib"}, .DataHome = dataHome});
        journey.Click(journey.Get("Weather widget").Centre());
        ScrollAndClick(journey, "Custom");
        ScrollAndClick(journey, "Search a city");
        journey.Type("Tok");
        ASSERT_TRUE(journey.Find("Tokyo, Tokyo, Japan")) << LogOf(journey);
        journey.Screenshot("results");
        // Three letters were typed, yet one request is expected, not one per letter.
        EXPECT_EQ(server.Count("/v1/search"), 1);
        EXPECT_TRUE(server.Requests().front().Target.contains("name=Tok&count=8"));
        journey.Click(journey.Get("Tokyo, Tokyo, Japan").Centre());
        // The forecast is awaited before the panel opens, so it is the pick that has to set off
        // the request.
        ASSERT_TRUE(journey.WaitFor([&] { return server.Count("/v1/forecast") == 1; })) << LogOf(journey);
        EXPECT_TRUE(journey.Find("Tokyo, Tokyo, Japan")) << "the header names the chosen place";
        journey.Screenshot("picked");

        OpenPanel(journey);
        ASSERT_TRUE(journey.Find(QString::fromUtf8("21°C"))) << LogOf(journey);
        EXPECT_TRUE(FindAny(journey, HourLabels(hours.front(), tokyo))) << "no hour at Tokyo's clock";
        EXPECT_TRUE(journey.Find("Partly cloudy"));
        SettledScreenshot(journey, "forecast");
        // The second search result lies at 35.68 and 139.76, so matching the full coordinates
        // proves that the first one was used.
        for (const RecordedRequest& request : server.Requests()) {
            if (request.Path() == "/v1/forecast") {
                EXPECT_TRUE(request.Target.contains("latitude=35.6895&longitude=139.6917"))
                    << request.Target.data();
            }
        }
    }
    // The services are gone: the card shows what was cached.
    Journey again({.Arguments = {"--open"}, .DataHome = dataHome});
    ASSERT_TRUE(again.Find(QString::fromUtf8("21°C"))) << LogOf(again);
    SettledScreenshot(again, "cached");
    EXPECT_TRUE(again.Find("Tokyo"));
}

TEST(Weather, AutomaticModeLooksUpThePositionOnlyAfterTheCardIsClicked)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no location classes; the Windows translation is tried against a double";
    Testing::GeoClueStandIn location(35.66, 139.70);
    LoopbackServer server;
    server.Answer("/v1/forecast", {.Body = Forecast(NextHours(), 9 * 3600)});
    // The air quality request fails on purpose: the place's name must appear below all the same.
    server.Answer("/v1/air-quality", {.Status = 503});
    server.Answer("/data/reverse-geocode-client", {.Body = R"({"city":"Shibuya","locality":"Jingumae"})"});
    QTemporaryDir home;
    Journey journey({.Arguments = {"--open"}, .DataHome = Seeded(home, SettingsFor(server, "{}"))});
    ASSERT_TRUE(journey.Find("Weather where you are")) << LogOf(journey);
    SettledScreenshot(journey, "asks");
    // Here the wait is expected to run out: it watches for two seconds and would end early,
    // failing the check, if a position lookup started.
    EXPECT_FALSE(journey.WaitFor([&] { return location.Starts() > 0; }, 2s));
    EXPECT_TRUE(server.Requests().empty());

    journey.Click(journey.Get("Weather where you are").Centre());
    // The reverse lookup answers with both a city and a locality; the city is the name expected on
    // the card.
    ASSERT_TRUE(journey.Find("Shibuya")) << LogOf(journey);
    EXPECT_TRUE(journey.Find("Your location"));
    EXPECT_EQ(location.Starts(), 1);
    EXPECT_EQ(server.Count("/data/reverse-geocode-client"), 1);
    SettledScreenshot(journey, "located");
}
