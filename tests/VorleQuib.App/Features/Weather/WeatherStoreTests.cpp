/*
 * Exercises WeatherStore and its widget with a local server in place of the forecast, air quality
 * and place name services, and with a scripted location source. StoreFixture redirects the service
 * addresses to that server and builds settings and store. A test then sets a place or gives
 * consent, activates the store, waits for a status and compares the snapshot with the requests the
 * server counted. The addresses are shared by the whole process, so the fixture puts them back at
 * its end. The widget test uses the shared store instance instead and watches its timer.
 */
#include "VorleQuib.App/Features/Weather/WeatherStore.h"
#include "VorleQuib.App/Features/Weather/WeatherWidget.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Weather/WeatherServices.h"
#include "support/LoopbackServer.h"
#include "support/SignalCount.h"
#include "support/Support.h"
#include "support/WidgetStage.h"

#include <QFile>
#include <QTemporaryDir>

using namespace VorleQuib;

namespace {

// The hourly arrays run in parallel: index 1 stands for the time 4102448400, 3600 seconds after
// the first, with -4 degrees, code 3 and night.
const QByteArray ForecastBody = R"({"timezone":"Europe/Oslo","utc_offset_seconds":3600,
    "current":{"temperature_2m":-3.5,"weather_code":71,"is_day":1},
    "hourly":{"time":[4102444800,4102448400],"temperature_2m":[-3,-4],"weather_code":[71,3],"is_day":[1,0]},
    "daily":{"temperature_2m_max":[-1],"temperature_2m_min":[-8],"sunrise":[4102470000],"sunset":[4102490000]}})";

// Answers through queued calls on the owner, so a callback never runs inside the method that was
// called, and Qt drops it if the owner is destroyed first.
class FakeLocation final : public Geolocation {
public:
    // Access and Failure are read when the queued answer runs, not when the question is put, so a
    // test can change them between two refreshes.
    LocationAccess Access = LocationAccess::Allowed;
    std::optional<LocationFailure> Failure;
    // Counts requests for access only; Locate leaves it alone.
    int Asked = 0;

    void RequestAccess(QObject& owner, std::function<void(LocationAccess)> done,
                       std::function<void(const QString&)>) override
    {
        ++Asked;
        QMetaObject::invokeMethod(
            &owner, [this, done] { done(Access); }, Qt::QueuedConnection);
    }
    void Locate(QObject& owner, double, Seconds, Seconds, std::function<void(GeoPosition)> done,
                std::function<void(const LocationFailure&)> failed) override
    {
        QMetaObject::invokeMethod(
            &owner,
            [this, done, failed] {
                if (Failure)
                    return failed(*Failure);
                // The position is the same on each call, so a second fix lies 0 km from the first.
                done({59.91, 10.75});
            },
            Qt::QueuedConnection);
    }
};

struct StoreFixture {
    QTemporaryDir Folder;
    LoopbackServer Server;
    std::unique_ptr<SettingsStore> Settings;
    // Not owned: it points into the store's own location source and is valid only as long as that
    // store. MakeStore sets it anew.
    FakeLocation* Location = nullptr;
    std::unique_ptr<WeatherStore> Store;

    StoreFixture()
    {
        const QString base = Server.Address().toString();
        // Has to happen before the store sends anything. The one arg() call fills each %1, so the
        // four services share one address and are told apart by path.
        ServiceAddresses().ApplyOverrides(
            Json::Parse(QString(R"({"weatherForecast":"%1","weatherAirQuality":"%1",
            "weatherGeocoding":"%1","weatherReverseGeocoding":"%1"})")
                            .arg(base)
                            .toStdString()));
        Server.Answer("/v1/forecast", {.Body = ForecastBody});
        Server.Answer("/v1/air-quality", {.Body = R"({"current":{"us_aqi":17.5}})"});
        Server.Answer("/data/reverse-geocode-client", {.Body = R"({"city":"Oslo"})"});
        Settings = SettingsStore::Load(Folder.filePath("settings.json"));
        MakeStore();
    }
    // Without this reset, later tests in the process would still be sent to a server that is gone.
    ~StoreFixture() { ServiceAddresses().ApplyOverrides(Json()); }

    // The fixture does not create the "cache" folder, which lets a test put something else in its
    // place.
    QString CachePath() const { return Folder.filePath("cache/weatherCache.json"); }

    void MakeStore()
    {
        auto location = std::make_unique<FakeLocation>();
        // Taken before the move below, after which the local pointer is empty.
        Location = location.get();
        Store = std::make_unique<WeatherStore>(
            WeatherStore::Options{.CachePath = CachePath(), .Location = std::move(location), .Language = "nb"});
    }

    // Changes a copy of the stored widget settings and writes it back. This touches the settings
    // only; the tests activate the store afterwards so that it works with them.
    void Use(const std::function<void(WeatherWidgetSettings&)>& change)
    {
        Settings->Update<WeatherWidgetSettings>(WeatherWidgetSettings::Key,
                                                [&](WeatherWidgetSettings settings) {
                                                    change(settings);
                                                    return settings;
                                                });
    }

    bool WaitForStatus(WeatherStatus status)
    {
        return WaitUntil([&] { return Store->Status() == status; }, 10s);
    }
};

WeatherPlace Berlin()
{
    return {"Berlin", "Land Berlin, Germany", 52.52, 13.405};
}

} // namespace

TEST(WeatherStore, FetchesThePickedPlaceAndCachesIt)
{
    StoreFixture fixture;
    fixture.Use([](WeatherWidgetSettings& settings) {
        settings.LocationMode = WeatherLocationMode::Custom;
        settings.CustomPlace = Berlin();
    });
    // The place is already picked, so the store neither asks for a position nor needs a name for
    // it.
    fixture.Store->Activate(*fixture.Settings);
    // Activate only starts the requests, so Loading is visible before an answer can arrive.
    EXPECT_EQ(fixture.Store->Status(), WeatherStatus::Loading);
    ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::Idle));
    const auto snapshot = fixture.Store->Snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->PlaceName, "Berlin");
    EXPECT_EQ(snapshot->PlaceKey, "52.52,13.405");
    // The server gives 17.5, which is rounded up to a whole index of 18.
    EXPECT_EQ(snapshot->UsAqi, 18);
    EXPECT_FALSE(snapshot->IsCurrentLocation);
    EXPECT_EQ(fixture.Server.Count("/data/reverse-geocode-client"), 0);
    EXPECT_TRUE(fixture.Store->IsTimerRunning());
    EXPECT_EQ(fixture.Location->Asked, 0);

    // A new store starts from the cache and, while it is fresh, asks nothing.
    fixture.Store.reset();
    fixture.MakeStore();
    // The snapshot is there before Activate, so the cache is read while the store is built.
    ASSERT_TRUE(fixture.Store->Snapshot());
    EXPECT_EQ(*fixture.Store->Snapshot(), *snapshot);
    fixture.Store->Activate(*fixture.Settings);
    // Gives a request that was started by mistake the chance to go out. The count of 1 below stems
    // from the first store.
    RunPendingEvents();
    EXPECT_EQ(fixture.Server.Count("/v1/forecast"), 1);
    EXPECT_EQ(fixture.Store->Status(), WeatherStatus::Idle);
}

TEST(WeatherStore, AsksForThePositionOnlyWithConsent)
{
    StoreFixture fixture;
    fixture.Store->Activate(*fixture.Settings);
    EXPECT_EQ(fixture.Store->Status(), WeatherStatus::NeedsLocationPermission);
    // Tells a user who has not been asked yet from one whose system refused; both share the same
    // status.
    EXPECT_FALSE(fixture.Store->LocationDenied());
    EXPECT_EQ(fixture.Location->Asked, 0);
    EXPECT_TRUE(fixture.Server.Requests().empty());

    // Saves the consent and starts fetching by itself, without another Activate.
    fixture.Store->AllowLocation(*fixture.Settings);
    EXPECT_TRUE(fixture.Settings->GetValue(WeatherStore::ConsentKey, false));
    ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::Idle));
    EXPECT_EQ(fixture.Store->Snapshot()->PlaceName, "Oslo");
    EXPECT_TRUE(fixture.Store->Snapshot()->IsCurrentLocation);
    EXPECT_TRUE(fixture.Server.Requests().size() == 3);
    // The three requests have no fixed order here: the one for the place name may be the first or
    // the last, so both ends are searched.
    EXPECT_TRUE(fixture.Server.Requests().back().Target.contains("localityLanguage=nb") ||
                fixture.Server.Requests().front().Target.contains("localityLanguage=nb"));

    // Within 5 km the place is not named again.
    fixture.Store->Refresh();
    ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::Idle));
    // The place name is kept from the first round, while the forecast is fetched again and reaches
    // 2.
    EXPECT_EQ(fixture.Server.Count("/data/reverse-geocode-client"), 1);
    EXPECT_EQ(fixture.Server.Count("/v1/forecast"), 2);

    // The system refuses: the card asks again, saying that location is off.
    fixture.Location->Failure = LocationFailure{true, "access denied"};
    fixture.Store->Refresh();
    ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::NeedsLocationPermission));
    EXPECT_TRUE(fixture.Store->LocationDenied());

    LogCapture log;
    // The first field decides the outcome: true led to the permission card above, false is an
    // ordinary failure with a line in the log.
    fixture.Location->Failure = LocationFailure{false, "no fix"};
    fixture.Store->Refresh();
    ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::Failed));
    EXPECT_TRUE(log.Contains("weather: location failed: no fix"));
}

TEST(WeatherStore, KeepsTheLastForecastWhenTheServicesFail)
{
    StoreFixture fixture;
    fixture.Use([](WeatherWidgetSettings& settings) {
        settings.LocationMode = WeatherLocationMode::Custom;
        settings.CustomPlace = Berlin();
    });
    // Air quality is optional: its failure leaves the index empty, and the store still ends in
    // Idle with a forecast.
    fixture.Server.Answer("/v1/air-quality", {.Status = 503});
    fixture.Store->Activate(*fixture.Settings);
    ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::Idle));
    const auto good = fixture.Store->Snapshot();
    EXPECT_EQ(good->UsAqi, std::nullopt);

    // One answer for each way to fail: an error status, text that is no JSON, JSON without the
    // hourly and daily parts, a closed connection and a malformed reply.
    const CannedAnswer broken[] = {
        {.Status = 500, .Body = "{}"},
        {.Body = "<html>maintenance</html>"},
        {.Body = R"({"current":{"temperature_2m":1,"weather_code":0,"is_day":1}})"},
        {.Fault = AnswerFault::CloseWithoutAnswer},
        {.Fault = AnswerFault::Garbage},
    };
    for (const CannedAnswer& answer : broken) {
        fixture.Server.Answer("/v1/forecast", answer);
        // A new capture in each round keeps a line logged for the previous answer from satisfying
        // the check.
        LogCapture log;
        fixture.Store->Refresh();
        ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::Failed)) << answer.Body.toStdString();
        EXPECT_TRUE(log.Contains("weather: forecast failed: ")) << answer.Body.toStdString();
        EXPECT_EQ(fixture.Store->Snapshot(), good);
        // The settings still name the place of the kept forecast, so it stays visible and not
        // merely stored.
        EXPECT_EQ(fixture.Store->VisibleSnapshot(fixture.Store->Settings()), good);
    }
}

TEST(WeatherStore, DropsAnAnswerThatANewerRefreshOvertook)
{
    StoreFixture fixture;
    fixture.Use([](WeatherWidgetSettings& settings) {
        settings.LocationMode = WeatherLocationMode::Custom;
        settings.CustomPlace = Berlin();
    });
    // The delay keeps the answer on its way long enough for the settings to change under it.
    fixture.Server.Answer("/v1/forecast", {.Body = ForecastBody, .Delay = 400ms});
    fixture.Store->Activate(*fixture.Settings);
    EXPECT_EQ(fixture.Store->Status(), WeatherStatus::Loading);

    // The user turns to Custom without a place while the forecast is on its way; then back to automatic
    // without consent. Neither may be overwritten by the answer for the old place.
    WeatherWidgetSettings noPlace = fixture.Store->Settings();
    noPlace.CustomPlace.reset();
    fixture.Store->Apply(noPlace);
    EXPECT_EQ(fixture.Store->Status(), WeatherStatus::NeedsCustomPlace);
    // Makes sure that the request did reach the server; otherwise there would be no late answer to
    // drop.
    ASSERT_TRUE(WaitUntil([&] { return fixture.Server.Count("/v1/forecast") == 1; }));
    RunPendingEvents();
    // Here the wait is meant to run out. Its 1.5 s are well above the delay of 400 ms, so the late
    // answer has come in by then and would have changed the status.
    ASSERT_FALSE(WaitUntil([&] { return fixture.Store->Status() != WeatherStatus::NeedsCustomPlace; }, 1.5s));
    EXPECT_FALSE(fixture.Store->Snapshot());

    WeatherWidgetSettings custom = noPlace;
    custom.CustomPlace = Berlin();
    fixture.Store->Apply(custom);
    EXPECT_EQ(fixture.Store->Status(), WeatherStatus::Loading);
    // Default settings mean the automatic place, for which this fixture has given no consent.
    fixture.Store->Apply(WeatherWidgetSettings{});
    EXPECT_EQ(fixture.Store->Status(), WeatherStatus::NeedsLocationPermission);
    ASSERT_FALSE(
        WaitUntil([&] { return fixture.Store->Status() != WeatherStatus::NeedsLocationPermission; }, 1.5s));
}

TEST(WeatherStore, RunsItsTimerOnlyWhileAWidgetIsShown)
{
    StoreFixture fixture;
    fixture.Store->Activate(*fixture.Settings);
    // Each shown widget holds the store once. The holds go 1, 2, then 1 after the first
    // Deactivate, and the timer stops only at 0.
    fixture.Store->Activate(*fixture.Settings);
    EXPECT_TRUE(fixture.Store->IsTimerRunning());
    fixture.Store->Deactivate();
    EXPECT_TRUE(fixture.Store->IsTimerRunning());
    fixture.Store->Deactivate();
    EXPECT_FALSE(fixture.Store->IsTimerRunning());
    // One call more than there were activations; it must not upset the store.
    fixture.Store->Deactivate();

    // A changed interval while nothing is shown starts no timer.
    WeatherWidgetSettings settings = fixture.Store->Settings();
    settings.RefreshMinutes = 60;
    fixture.Store->Apply(settings);
    EXPECT_FALSE(fixture.Store->IsTimerRunning());
}

TEST(WeatherStore, ReportsAnUnreadableCacheAndAnUnwritableFolder)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("weatherCache.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    // Closed before the store is built, so that the text is on disk when the constructor reads it.
    file.close();
    LogCapture log;
    WeatherStore store({.CachePath = file.fileName(), .Location = std::make_unique<FakeLocation>()});
    EXPECT_FALSE(store.Snapshot());
    EXPECT_TRUE(log.Contains("weather: cache unreadable: "));

    StoreFixture fixture;
    // A plain file named "cache" occupies the place of the folder, so the cache file below it
    // cannot be created. The forecast must arrive all the same.
    QFile blocker(fixture.Folder.filePath("cache"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fixture.Use([](WeatherWidgetSettings& settings) {
        settings.LocationMode = WeatherLocationMode::Custom;
        settings.CustomPlace = Berlin();
    });
    fixture.Store->Activate(*fixture.Settings);
    ASSERT_TRUE(fixture.WaitForStatus(WeatherStatus::Idle));
    EXPECT_TRUE(fixture.Store->Snapshot());
    // Awaited, because the failed save may be logged after the status has turned Idle.
    EXPECT_TRUE(WaitUntil([&] { return log.Contains("weather: cache not saved: "); }));
}

TEST(WeatherStore, SearchesPlacesOnce)
{
    StoreFixture fixture;
    fixture.Server.Answer("/v1/search",
                          {.Body = R"({"results":[{"name":"Bergen","latitude":60.39,"longitude":5.32,
                                                     "admin1":"Vestland","country":"Norway"}]})"});
    // Empty until the callback runs, which tells "no answer yet" from an answer without places.
    std::optional<std::vector<WeatherPlace>> found;
    fixture.Store->SearchPlaces("Ber", [&](std::vector<WeatherPlace> places) { found = places; }, {});
    ASSERT_TRUE(WaitUntil([&] { return found.has_value(); }));
    ASSERT_EQ(found->size(), 1U);
    EXPECT_EQ(found->front().FullName(), "Bergen, Vestland, Norway");
    EXPECT_TRUE(fixture.Server.Requests().front().Target.contains("name=Ber&count=8&language=nb"));

    QString failure;
    fixture.Server.Answer("/v1/search", {.Body = "oops"});
    // The same text is searched again, and the failure arrives: the earlier result is not handed
    // out in place of a new request.
    fixture.Store->SearchPlaces(
        "Ber", [](std::vector<WeatherPlace>) {}, [&](const QString& message) { failure = message; });
    ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }));
}

TEST(WeatherStore, AsksTheServicesInTheFirstDisplayLanguage)
{
    // Only the first language counts, and of it the part before the first hyphen: "zh-Hans-CN"
    // gives "zh", and "fr" after "de-CH" is ignored.
    const struct {
        QStringList languages;
        QString code;
    } cases[] = {
        {{"de-CH", "fr"}, "de"},
        {{"pt-BR"}, "pt"},
        {{"zh-Hans-CN"}, "zh"},
        // The POSIX locale names no language: the services are asked in English, never for "C".
        {{}, ""},
    };
    for (const auto& [languages, code] : cases)
        EXPECT_EQ(WeatherStore::LanguageCode(languages), code) << languages.join(',').toStdString();
}

TEST(WeatherWidget, HoldsTheStoreWhileShownInALiveTreeAcrossAMove)
{
    // Without the user's consent the automatic place asks for nothing, so the store only runs its timer.
    Testing::WidgetStage stage;
    // The same instance that the widget uses, so its timer shows whether the widget holds the
    // store.
    WeatherStore& store = WeatherStore::Instance();
    WeatherWidget& widget = stage.Add<WeatherWidget>();
    widget.OnVisibleChanged(true);
    EXPECT_TRUE(store.IsTimerRunning());

    // Moved to another parent while shown: it rests the store while out and takes it up again once back.
    auto& other = stage.Shown.Root->Add<Grid>();
    // Removing takes the widget out of the shown tree without a visibility call, so leaving the
    // tree alone must release the store.
    stage.Shown.Root->Remove(widget);
    EXPECT_FALSE(store.IsTimerRunning());
    other.Insert(widget);
    EXPECT_TRUE(store.IsTimerRunning()) << "the moved tile stays inactive";

    widget.OnVisibleChanged(false);
    EXPECT_FALSE(store.IsTimerRunning());
    widget.OnVisibleChanged(true);
    // The widget sits inside the grid and is still visible, so its hold must be given back as the
    // tree is emptied.
    stage.Shown.Root->Clear();
    EXPECT_FALSE(store.IsTimerRunning()) << "a tile dropped while shown kept the store running";
}
