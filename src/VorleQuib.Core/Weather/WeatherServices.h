#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Weather/WeatherModel.h"

#include <QUrl>

namespace VorleQuib {

/// An answer of a weather service that does not have the expected shape; the message says which service.
class WeatherFormatError : public Error {
public:
    WeatherFormatError(const QString& message, const QString& cause) : Error(message), Cause(cause) {}
    QString Cause;
};

/// The forecast, air-quality and place-search services: their request addresses and the reading of their
/// answers. Nothing here sends a request. The bases are the services' addresses without a path.
namespace OpenMeteo {

inline const QString ForecastService = QStringLiteral("weatherForecast");
inline const QString AirQualityService = QStringLiteral("weatherAirQuality");
inline const QString GeocodingService = QStringLiteral("weatherGeocoding");

QUrl ForecastUri(const QUrl& base, double latitude, double longitude);
QUrl AirQualityUri(const QUrl& base, double latitude, double longitude);
/// Nothing for a query of fewer than two characters once trimmed.
std::optional<QUrl> SearchUri(const QUrl& base, const QString& query, const QString& language);

/// Throws JsonError for a text that is no JSON, WeatherFormatError for one of another shape.
WeatherSnapshot ParseForecast(const QByteArray& json, const QString& placeName, bool isCurrentLocation,
                              const QString& placeKey, const QDateTime& fetchedAt, std::optional<int> usAqi);
/// Never throws: nothing for any answer without the index.
std::optional<int> ParseAirQuality(const QByteArray& json);
/// Throws JsonError for a text that is no JSON; entries without a name or position are passed over.
std::vector<WeatherPlace> ParsePlaces(const QByteArray& json);
/// The first element of the named array, when it is a number.
std::optional<double> FirstNumber(const Json& object, std::string_view name);

} // namespace OpenMeteo

/// The service that names the place at a position.
namespace ReverseGeocoder {

inline const QString Service = QStringLiteral("weatherReverseGeocoding");

QUrl Uri(const QUrl& base, double latitude, double longitude, const QString& language);
/// Never throws: nothing when the answer names no place.
std::optional<QString> ParseName(const QByteArray& json);
/// More than 5 km from where the place was last named, or never named.
bool Moved(const std::optional<std::pair<double, double>>& previous, double latitude, double longitude);

} // namespace ReverseGeocoder
} // namespace VorleQuib
