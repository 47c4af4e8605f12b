#pragma once

#include "VorleQuib.Core/Media/MediaTrack.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace VorleQuib {

/// The shareable page of a track, from the program's address table and the user's region.
namespace TrackLinkService {

/// The address-table names of the services.
inline const QString SpotifyName = QStringLiteral("spotifySearch");
inline const QString CatalogueName = QStringLiteral("musicCatalogue");
inline const QString WebSearchName = QStringLiteral("musicWebSearch");

/// Adds the three services to the address table.
void AddDefaults();

/// `done` gets the best match's page or a search page, on the UI thread, unless `owner` is gone by then.
void Resolve(QObject& owner, const MediaTrack& track, std::optional<double> duration,
             std::function<void(const QUrl&)> done);

} // namespace TrackLinkService
} // namespace VorleQuib
