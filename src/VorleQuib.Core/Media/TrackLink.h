#pragma once

#include "VorleQuib.Core/Media/MediaTrack.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace VorleQuib {

/// How a shareable web page of the playing track is found: the session knows only texts, so the page comes from
/// a search of a public music catalogue, or is a search page itself.
namespace TrackLink {

/// One result of the catalogue search.
struct Candidate {
    QString Title;
    QString Artist;
    QString Album;
    /// Seconds.
    std::optional<double> Duration;
    QString Url;

    bool operator==(const Candidate&) const = default;
};

/// The bases of the three services; every path and query key below is fixed.
struct Hosts {
    QUrl SpotifySearch;
    QUrl Catalogue;
    QUrl WebSearch;
};

/// Lower-case two letters of the user's region, "us" for anything that is not two ASCII letters.
QString Region(const std::optional<QString>& code);
/// Title, artist and, with `includeAlbum`, album, leaving out blank ones, joined by single blanks.
QString Term(const MediaTrack& track, bool includeAlbum);
bool IsSpotify(const MediaTrack& track);
QUrl SpotifySearchUrl(const QUrl& base, const MediaTrack& track);
QUrl CatalogueSearchUrl(const QUrl& base, const MediaTrack& track, const QString& country);
QUrl SearchFallbackUrl(const QUrl& base, const MediaTrack& track, const QString& country);
/// Letters and digits only, lower-cased: "Don't Stop" and "dont stop" normalise alike.
QString Normalized(const QString& text);
/// The candidate whose title fits the track, scored by artist, album and length; the catalogue's order breaks
/// ties.
std::optional<Candidate> BestMatch(const std::vector<Candidate>& candidates, const MediaTrack& track,
                                   std::optional<double> duration);
/// The results of a catalogue answer; empty when it holds no list. Throws std::runtime_error for an answer
/// that is not JSON or a result that is not an object.
std::vector<Candidate> ReadCandidates(const QByteArray& body);

/// Resolves the track's page with at most one request and hands it to `done` on the UI thread; on any failure
/// it hands over the search page instead, so `done` always gets an absolute address. Nothing runs once `owner`
/// is gone.
void Resolve(QObject& owner, const Hosts& hosts, const MediaTrack& track, std::optional<double> duration,
             const QString& country, std::function<void(QUrl)> done);

} // namespace TrackLink
} // namespace VorleQuib
