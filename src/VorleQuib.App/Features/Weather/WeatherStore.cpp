/*
 * Fetches, caches and hands out the weather snapshot that the widget draws from. Refresh picks the
 * path: a custom place goes straight to Fetch, while the current location first needs consent,
 * system access and a position. Fetch starts forecast, air quality and name lookup side by side,
 * and Finish joins them into a snapshot. The generation counter holds this together: a new attempt
 * raises it, and an answer with an older number may change neither status nor snapshot. Set
 * announces a status through Changed, so whatever listeners read must be written before it.
 */
#include "VorleQuib.App/Features/Weather/WeatherStore.h"

#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Net/HttpClient.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Weather/WeatherServices.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

namespace {

constexpr Seconds RequestTimeout = 20s;
constexpr double LocationAccuracy = 1000;
constexpr Seconds PositionMaximumAge = 30min;
constexpr Seconds PositionTimeout = 20s;

/// Why a request gave no usable answer, for the log; nothing for an answer that can be read.
std::optional<QString> FailureOf(const HttpResponse& response)
{
    // A failed request is tested before the status code. An empty error text gets a stock reason,
    // so the log line always says something; a status of 503 gives "the service answered 503".
    if (response.Failure != HttpFailure::None)
        return response.Error.isEmpty() ? QStringLiteral("the request failed") : response.Error;
    if (!response.Succeeded())
        return QStringLiteral("the service answered %1").arg(response.Status);
    return std::nullopt;
}

HttpRequest Get(const QUrl& url)
{
    HttpRequest request;
    request.Url = url;
    request.Timeout = RequestTimeout;
    return request;
}

// Looked up for each request rather than kept, so a changed address counts from the next request
// on.
QUrl Base(const QString& service)
{
    return ServiceAddresses().Get(service);
}

} // namespace

/// One forecast fetch: its three requests, which run at once, and what has come back of them.
struct WeatherStore::FetchState {
    // The value of the store's counter when this fetch began; the result counts only while the two
    // are still equal.
    std::uint64_t Generation = 0;
    QString PlaceKey;
    bool IsCurrentLocation = false;
    // The raw body, parsed in Finish because the parser also needs the name, the time and the air
    // quality.
    std::optional<QByteArray> Forecast;
    // Kept apart from the name itself, since a lookup can end without finding one; an empty name
    // alone would look like one still awaited.
    bool NameDone = false;
    std::optional<QString> Name;
    // Set on failure too, because a missing air quality value must not hold back the forecast.
    bool AirDone = false;
    std::optional<int> UsAqi;
    std::optional<QDateTime> FetchedAt;
    // Set once the fetch has failed or been put together; later answers to the same fetch are then
    // ignored.
    bool Ended = false;
};

// Reading the cache here makes the last saved snapshot available before any request is sent.
WeatherStore::WeatherStore(Options options) : options_(std::move(options))
{
    LoadCache();
}

// Created on first use and not deleted here, so its destructor does not run while the program
// shuts down.
WeatherStore& WeatherStore::Instance()
{
    static WeatherStore* store = [] {
        return new WeatherStore({.CachePath = AppPaths::Data(QStringLiteral("weatherCache.json")),
                                 .Location = Geolocation::Create(),
                                 .Language = LanguageCode(Strings::UserLanguages())});
    }();
    return *store;
}

// Takes the part before the first hyphen of the first language: "de-AT" gives "de". An empty list
// gives an empty string.
QString WeatherStore::LanguageCode(const QStringList& displayLanguages)
{
    return displayLanguages.value(0).section(u'-', 0, 0).toLower();
}

// A missing file is the normal first start and is not logged. An unreadable one is logged and
// leaves the snapshot unset, so the next staleness check works without one.
void WeatherStore::LoadCache()
{
    if (!QFileInfo::exists(options_.CachePath))
        return;
    try {
        const std::optional<QByteArray> bytes = Files::Read(options_.CachePath);
        if (!bytes)
            throw FileError(QStringLiteral("cannot read %1").arg(options_.CachePath));
        const Json json = Json::Parse(ViewOf(*bytes));
        if (!json.IsNull())
            snapshot_ = std::make_shared<const WeatherSnapshot>(FromJson<WeatherSnapshot>(json));
    } catch (const std::exception& error) {
        Log::Info("weather: cache unreadable: " + QString::fromUtf8(error.what()));
    }
}

// Creates the folder before writing. A failure is only logged, since the snapshot in memory stays
// usable and the next successful fetch tries to save again.
void WeatherStore::SaveCache() const
{
    if (!snapshot_)
        return;
    try {
        const QString folder = QFileInfo(options_.CachePath).absolutePath();
        if (!QDir().mkpath(folder))
            throw FileError(QStringLiteral("cannot create %1").arg(folder));
        const std::string text = ToJson(*snapshot_).Write({.Indented = true});
        Files::Replace(options_.CachePath, QByteArrayView(text.data(), qsizetype(text.size())));
    } catch (const std::exception& error) {
        Log::Info("weather: cache not saved: " + QString::fromUtf8(error.what()));
    }
}

// Counts the users of the store; the first one brings the refresh and the timer, later ones share
// them. When Prefetch has already run, the settings go through Apply so that a place changed in
// the meantime is noticed.
void WeatherStore::Activate(SettingsStore& settings)
{
    const WeatherWidgetSettings read =
        settings.Get<WeatherWidgetSettings>(WeatherWidgetSettings::Key).Normalized();
    if (store_) {
        Apply(read);
    } else {
        store_ = &settings;
        settings_ = read;
    }
    // Compares the count before raising it: the first call sees 0 and goes on, the second sees 1
    // and returns.
    if (active_++ > 0)
        return;
    if (WeatherSnapshot::IsStale(snapshot_.get(), settings_, options_.Now()))
        Refresh();
    StartTimer();
}

// With two users the count drops to 1 and the timer keeps running. From 1 or 0 it ends at 0, so an
// extra call cannot make it negative.
void WeatherStore::Deactivate()
{
    if (active_ >= 2) {
        --active_;
        return;
    }
    active_ = 0;
    timer_.Stop();
}

void WeatherStore::StartTimer()
{
    timer_.Stop();
    timer_.Repeat(WeatherSnapshot::TimerInterval(settings_), [this] { Refresh(); });
}

// Fetches ahead without counting as a user, so no timer starts. Does nothing once a settings store
// is known, because an earlier call has then already dealt with the first fetch.
void WeatherStore::Prefetch(SettingsStore& settings)
{
    if (store_)
        return;
    store_ = &settings;
    settings_ = settings.Get<WeatherWidgetSettings>(WeatherWidgetSettings::Key).Normalized();
    if (WeatherSnapshot::IsStale(snapshot_.get(), settings_, options_.Now()))
        Refresh();
}

void WeatherStore::Apply(const WeatherWidgetSettings& settings)
{
    // Swapped before anything else, because Refresh and StartTimer read the new settings from the
    // member. The old ones serve only to find out what changed.
    const WeatherWidgetSettings old = std::exchange(settings_, settings);
    if (!store_)
        return;
    if (old.LocationMode != settings_.LocationMode || old.CustomPlace != settings_.CustomPlace)
        Refresh();
    // With no active user the new interval simply waits until Activate starts the timer.
    if (old.RefreshMinutes != settings_.RefreshMinutes && active_ > 0)
        StartTimer();
}

// Consent is saved before the refresh, which reads it back through LocationAllowed; in the other
// order the refresh would stop at the missing permission.
void WeatherStore::AllowLocation(SettingsStore& settings)
{
    store_ = &settings;
    settings.SetValue(ConsentKey, true);
    Refresh();
}

bool WeatherStore::LocationAllowed() const
{
    return store_ && store_->GetValue(ConsentKey, false);
}

void WeatherStore::Refresh()
{
    if (settings_.LocationMode == WeatherLocationMode::Custom) {
        if (!settings_.CustomPlace) {
            // Whatever is still in flight for the mode before must not land on this status.
            ++generation_;
            return Set(WeatherStatus::NeedsCustomPlace);
        }
        const WeatherPlace& place = *settings_.CustomPlace;
        return Fetch(place.Latitude, place.Longitude, place.Name, false, place.Id());
    }
    if (LocationAllowed())
        return LocateAndFetch();
    // Raised so that a fetch still running cannot replace this status. The denied flag is cleared
    // because consent is missing here, which is not the same as a refusal by the system.
    ++generation_;
    denied_ = false;
    Set(WeatherStatus::NeedsLocationPermission);
}

void WeatherStore::Set(WeatherStatus status)
{
    status_ = status;
    emit Changed();
}

// Asks for access, then for a position, then fetches. Both steps compare the captured number with
// the counter, so a change of place in between ends the chain quietly.
void WeatherStore::LocateAndFetch()
{
    const std::uint64_t generation = ++generation_;
    Set(WeatherStatus::Loading);
    const auto failed = [this, generation](const LocationFailure& failure) {
        // A refusal can also arrive while locating, after access was granted, and leads to the
        // permission status rather than to a plain failure.
        if (failure.AccessDenied) {
            if (generation == generation_) {
                denied_ = true;
                Set(WeatherStatus::NeedsLocationPermission);
            }
            return;
        }
        Log::Info("weather: location failed: " + failure.Message);
        if (generation == generation_)
            Set(WeatherStatus::Failed);
    };
    options_.Location->RequestAccess(
        *this,
        [this, generation, failed](LocationAccess access) {
            if (generation != generation_)
                return;
            if (access != LocationAccess::Allowed) {
                denied_ = true;
                return Set(WeatherStatus::NeedsLocationPermission);
            }
            denied_ = false;
            options_.Location->Locate(
                *this, LocationAccuracy, PositionMaximumAge, PositionTimeout,
                [this, generation](GeoPosition position) {
                    if (generation != generation_)
                        return;
                    Fetch(position.Latitude, position.Longitude, std::nullopt, true,
                          WeatherSnapshot::CurrentPlaceKey);
                },
                failed);
        },
        [failed](const QString& message) {
            // An error while asking is not a refusal, so false is passed and the status becomes
            // Failed.
            failed({false, message});
        });
}

// Reports the name of a position, or nothing when the lookup fails. May call back before it
// returns, when the remembered name still fits.
void WeatherStore::ReverseLookup(double latitude, double longitude,
                                 std::function<void(std::optional<QString>)> done)
{
    if (locationName_ && !ReverseGeocoder::Moved(namedPosition_, latitude, longitude))
        return done(locationName_);
    const QUrl url =
        ReverseGeocoder::Uri(Base(ReverseGeocoder::Service), latitude, longitude, options_.Language);
    Http::Send(*this, Get(url), [this, latitude, longitude, done](HttpResponse response) {
        if (const std::optional<QString> failure = FailureOf(response)) {
            Log::Info("weather: reverse geocoding failed: " + *failure);
            return done(std::nullopt);
        }
        const std::optional<QString> name = ReverseGeocoder::ParseName(response.Body);
        if (name) {
            // Name and position are stored together, since the position decides how long the name
            // may be reused. A failed lookup stores nothing, so the next fetch asks again.
            locationName_ = name;
            namedPosition_ = std::pair(latitude, longitude);
        }
        done(name);
    });
}

void WeatherStore::Fetch(double latitude, double longitude, std::optional<QString> name, bool isCurrentLocation,
                         const QString& placeKey)
{
    auto state = std::make_shared<FetchState>();
    // Raising the counter here makes this the current fetch. If locating ran as 5, its fetch
    // becomes 6, and a late answer tagged 5 no longer counts.
    state->Generation = ++generation_;
    state->PlaceKey = placeKey;
    state->IsCurrentLocation = isCurrentLocation;
    Set(WeatherStatus::Loading);

    Http::Send(*this, Get(OpenMeteo::ForecastUri(Base(OpenMeteo::ForecastService), latitude, longitude)),
               [this, state](HttpResponse response) {
                   if (state->Ended)
                       return;
                   if (const std::optional<QString> failure = FailureOf(response)) {
                       // The forecast is the one part a fetch cannot do without, so its failure
                       // ends the fetch; the snapshot from before is left in place.
                       state->Ended = true;
                       Log::Info("weather: forecast failed: " + *failure);
                       if (state->Generation == generation_)
                           Set(WeatherStatus::Failed);
                       return;
                   }
                   state->Forecast = response.Body;
                   Finish(state);
               });
    Http::Send(*this, Get(OpenMeteo::AirQualityUri(Base(OpenMeteo::AirQualityService), latitude, longitude)),
               [this, state](HttpResponse response) {
                   state->AirDone = true;
                   if (!FailureOf(response))
                       state->UsAqi = OpenMeteo::ParseAirQuality(response.Body);
                   Finish(state);
               });
    const auto named = [this, state](std::optional<QString> found) {
        state->NameDone = true;
        state->Name = std::move(found);
        Finish(state);
    };
    // A custom place brings its own name, so its lookup counts as done at once and no request is
    // needed.
    if (name)
        named(name);
    else
        ReverseLookup(latitude, longitude, named);
}

// Called after each part arrives, in whatever order, and goes on only when all three are there. If
// forecast and name come first, the call for the air quality completes the fetch.
void WeatherStore::Finish(const std::shared_ptr<FetchState>& state)
{
    if (state->Ended || !state->Forecast || !state->NameDone)
        return;
    // Stamped once, when forecast and name are both there, so a slow air quality answer does not
    // make the forecast look newer than it is.
    if (!state->FetchedAt)
        state->FetchedAt = options_.Now();
    if (!state->AirDone)
        return;
    state->Ended = true;
    const QString name = state->Name.value_or(Strings::Get("WeatherMyLocation"));
    try {
        auto snapshot = std::make_shared<const WeatherSnapshot>(
            OpenMeteo::ParseForecast(*state->Forecast, name, state->IsCurrentLocation, state->PlaceKey,
                                     *state->FetchedAt, state->UsAqi));
        // A newer attempt has taken over, so this result is dropped and neither shown nor saved.
        if (state->Generation != generation_)
            return;
        // Stored before the status is announced, so a listener that reacts to Changed already
        // finds the new snapshot.
        snapshot_ = std::move(snapshot);
        Set(WeatherStatus::Idle);
        SaveCache();
    } catch (const std::exception& error) {
        Log::Info("weather: forecast failed: " + QString::fromUtf8(error.what()));
        if (state->Generation == generation_)
            Set(WeatherStatus::Failed);
    }
}

// Returns nothing when the snapshot is for another place than the settings ask for, so old weather
// never appears under a new place.
std::shared_ptr<const WeatherSnapshot>
WeatherStore::VisibleSnapshot(const WeatherWidgetSettings& settings) const
{
    return snapshot_ && snapshot_->BelongsTo(settings) ? snapshot_ : nullptr;
}

// Returns the handle with which the caller can stop the request. When no address can be built for
// the query, the empty list is reported before the call returns.
std::stop_source WeatherStore::SearchPlaces(const QString& query,
                                            std::function<void(std::vector<WeatherPlace>)> done,
                                            std::function<void(const QString&)> failed)
{
    const std::optional<QUrl> url =
        OpenMeteo::SearchUri(Base(OpenMeteo::GeocodingService), query, options_.Language);
    if (!url) {
        done({});
        return {};
    }
    return Http::Send(*this, Get(*url), [done, failed](HttpResponse response) {
        if (response.Failure == HttpFailure::TimedOut)
            return;
        if (const std::optional<QString> failure = FailureOf(response))
            return failed(*failure);
        // An answer that cannot be parsed takes the same way as a failed request, so the caller
        // has one error path.
        try {
            done(OpenMeteo::ParsePlaces(response.Body));
        } catch (const std::exception& error) {
            failed(QString::fromUtf8(error.what()));
        }
    });
}

} // namespace VorleQuib
