#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Weather/WeatherModel.h"
#include "VorleQuib.Platform/Location/Geolocation.h"

#include <QObject>

#include <memory>
#include <stop_token>

namespace VorleQuib {

class SettingsStore;

/// The program's one keeper of the weather: where the forecast is for, the last good one (also in
/// "weatherCache.json"), its refreshing while a weather widget is on screen, and the place search. Every
/// change of status raises Changed. UI thread only.
class WeatherStore : public QObject {
    Q_OBJECT
public:
    static inline const QString ConsentKey = QStringLiteral("weatherLocationAllowed");

    /// What the store is handed; tests give their own.
    struct Options {
        QString CachePath;
        std::unique_ptr<Geolocation> Location;
        std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
        /// The user's display language as a two-letter code.
        QString Language;
    };

    explicit WeatherStore(Options options);
    static WeatherStore& Instance();

    /// The two-letter code of the first of the user's display languages ("de" for "de-CH"); empty when there is
    /// none, which the services read as English.
    static QString LanguageCode(const QStringList& displayLanguages);

    void Activate(SettingsStore& settings);
    void Deactivate();
    void Prefetch(SettingsStore& settings);
    void Apply(const WeatherWidgetSettings& settings);
    void AllowLocation(SettingsStore& settings);
    void Refresh();

    /// The forecast when it is for the place of `settings`.
    std::shared_ptr<const WeatherSnapshot> VisibleSnapshot(const WeatherWidgetSettings& settings) const;
    std::shared_ptr<const WeatherSnapshot> Snapshot() const { return snapshot_; }
    WeatherStatus Status() const { return status_; }
    bool LocationDenied() const { return denied_; }
    const WeatherWidgetSettings& Settings() const { return settings_; }
    bool IsTimerRunning() const { return timer_.IsRunning(); }

    /// Places matching the text. `failed` gets what went wrong; a stop through the result ends the search
    /// without either handler.
    std::stop_source SearchPlaces(const QString& query, std::function<void(std::vector<WeatherPlace>)> done,
                                  std::function<void(const QString&)> failed);

signals:
    void Changed();

private:
    struct FetchState;

    void Set(WeatherStatus status);
    void StartTimer();
    void LocateAndFetch();
    void Fetch(double latitude, double longitude, std::optional<QString> name, bool isCurrentLocation,
               const QString& placeKey);
    void ReverseLookup(double latitude, double longitude, std::function<void(std::optional<QString>)> done);
    void Finish(const std::shared_ptr<FetchState>& state);
    void SaveCache() const;
    void LoadCache();
    bool LocationAllowed() const;

    Options options_;
    SettingsStore* store_ = nullptr;
    WeatherWidgetSettings settings_;
    std::optional<QString> locationName_;
    std::optional<std::pair<double, double>> namedPosition_;
    std::shared_ptr<const WeatherSnapshot> snapshot_;
    int active_ = 0;
    std::uint64_t generation_ = 0;
    WeatherStatus status_ = WeatherStatus::Idle;
    bool denied_ = false;
    Timer timer_;
};

} // namespace VorleQuib
