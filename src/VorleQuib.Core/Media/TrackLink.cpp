/*
 * Finds a link for a track. Resolve drives the rest: a Spotify session gets a search link at once,
 * and for others the catalogue is asked over HTTP, its body read by ReadCandidates and the closest
 * entry chosen by BestMatch. A failed request, an unreadable answer or no match all end in a web
 * search link, so the caller still gets something to open. The remaining functions compute from
 * their arguments alone.
 */
#include "VorleQuib.Core/Media/TrackLink.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Media/LyricsLookup.h"
#include "VorleQuib.Core/Net/HttpClient.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace VorleQuib {
namespace {

// Seconds by which two lengths may differ and still count as equal.
constexpr double DurationTolerance = 4;
constexpr auto LookupTimeout = 8s;

/// RFC 3986 data: only the unreserved characters stay, so a blank becomes %20.
QString Escaped(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QUrl WithPath(const QUrl& base, const QString& path)
{
    QUrl url = base;
    // One trailing slash of the base is dropped because `path` brings its own: "/x/" and "/search"
    // give "/x/search". The path arrives percent-encoded, which TolerantMode accepts; setPath's
    // default mode would escape the percent signs again.
    url.setPath(base.path().chopped(base.path().endsWith('/') ? 1 : 0) + path, QUrl::TolerantMode);
    return url;
}

// A missing member or one without text reads as an empty string, so callers treat both alike.
QString Text(const Json& item, std::string_view name)
{
    const Json* value = item.Find(name);
    const auto text = value ? value->AsString() : std::nullopt;
    return text ? QString::fromUtf8(text->data(), qsizetype(text->size())) : QString();
}

} // namespace

// Accepts exactly two ASCII letters and gives them in lower case: "DE" becomes "de", while "d1" or
// no code becomes "us". The range check is needed since isLetter also accepts letters of other
// scripts.
QString TrackLink::Region(const std::optional<QString>& code)
{
    if (!code || code->size() != 2)
        return QStringLiteral("us");
    for (const QChar c : *code)
        if (c.unicode() > 127 || !c.isLetter())
            return QStringLiteral("us");
    return code->toLower();
}

QString TrackLink::Term(const MediaTrack& track, bool includeAlbum)
{
    QStringList parts;
    // The null pointer stands for an album that is left out. Blank parts are skipped so that they
    // leave no stray spaces between the words.
    for (const QString* part : {&track.Title, &track.Artist, includeAlbum ? &track.Album : nullptr})
        if (part && !part->trimmed().isEmpty())
            parts << *part;
    return parts.join(' ');
}

bool TrackLink::IsSpotify(const MediaTrack& track)
{
    return track.AppId.contains(QLatin1String("spotify"), Qt::CaseInsensitive);
}

QUrl TrackLink::SpotifySearchUrl(const QUrl& base, const MediaTrack& track)
{
    // The term is a single path segment; escaping turns a slash in a title into %2F, which would
    // otherwise split it.
    return WithPath(base, QStringLiteral("/search/") + Escaped(Term(track, false)));
}

QUrl TrackLink::CatalogueSearchUrl(const QUrl& base, const MediaTrack& track, const QString& country)
{
    QUrl url = WithPath(base, QStringLiteral("/search"));
    // Both values go into one arg call. An escaped comma, "%2C", contains "%2", which a second,
    // chained call would take for the country's place marker.
    url.setQuery(QStringLiteral("term=%1&country=%2&media=music&entity=song&limit=10")
                     .arg(Escaped(Term(track, true)), Escaped(country)),
                 QUrl::StrictMode);
    return url;
}

QUrl TrackLink::SearchFallbackUrl(const QUrl& base, const MediaTrack& track, const QString& country)
{
    // Here the country is a path segment, as in "/de/search?term=...", and the album is left out
    // of the term.
    QUrl url = WithPath(base, '/' + Escaped(country) + QStringLiteral("/search"));
    url.setQuery(QStringLiteral("term=") + Escaped(Term(track, false)), QUrl::StrictMode);
    return url;
}

// Makes spellings comparable by keeping letters and digits only, in lower case: "Don't Stop!"
// gives "dontstop". Whole code points are tested, since half of a surrogate pair is not a letter.
// Text of punctuation alone becomes empty.
QString TrackLink::Normalized(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (QChar::isLetterOrNumber(c))
            kept += QString::fromUcs4(&c, 1);
    return kept.toLower();
}

std::optional<TrackLink::Candidate> TrackLink::BestMatch(const std::vector<Candidate>& candidates,
                                                         const MediaTrack& track,
                                                         std::optional<double> duration)
{
    // The title and main artist are simplified first, so that an addition such as "(Remastered
    // 2011)" on one side doesn't prevent a match.
    const QString title = Normalized(LrclibRules::SimplifiedTitle(track.Title));
    const QString artist = Normalized(LrclibRules::PrimaryArtist(track.Artist));
    const QString album = Normalized(track.Album);
    const Candidate* best = nullptr;
    int bestScore = -1;
    // The title has to agree; the rest only adds to the score. The artist's 4 outweighs album and
    // length together, 2 + 1. An entry with nothing but the title scores 0, which still beats the
    // starting -1.
    for (const Candidate& candidate : candidates) {
        if (candidate.Url.isEmpty() || Normalized(LrclibRules::SimplifiedTitle(candidate.Title)) != title)
            continue;
        int score = 0;
        const QString theirArtist = Normalized(candidate.Artist);
        // Either name may contain the other, which covers extra artists listed on one side. Empty
        // names are ruled out because every string contains the empty one.
        if (!artist.isEmpty() && !theirArtist.isEmpty() &&
            (artist.contains(theirArtist) || theirArtist.contains(artist)))
            score += 4;
        if (!album.isEmpty() && album == Normalized(candidate.Album))
            score += 2;
        // An unknown length on either side only forgoes this point; it doesn't rule the entry out.
        if (duration && *duration > 0 && candidate.Duration &&
            std::abs(*candidate.Duration - *duration) <= DurationTolerance)
            score += 1;
        // Strictly greater: among equal scores the catalogue's first stays.
        if (score > bestScore) {
            best = &candidate;
            bestScore = score;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

// An object without a "results" list, like other JSON that is not an object, gives no candidates.
// A body that is not JSON, or a malformed entry, throws and so discards the whole answer; Resolve
// catches that.
std::vector<TrackLink::Candidate> TrackLink::ReadCandidates(const QByteArray& body)
{
    const auto json = Json::TryParse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!json)
        throw std::runtime_error("the answer is not JSON");
    std::vector<Candidate> candidates;
    const Json* results = json->IsObject() ? json->Find("results") : nullptr;
    if (!results || !results->IsArray())
        return candidates;
    for (const Json& item : results->Items()) {
        if (!item.IsObject())
            throw std::runtime_error("a result is not an object");
        Candidate candidate{Text(item, "trackName"), Text(item, "artistName"), Text(item, "collectionName"),
                            std::nullopt, Text(item, "trackViewUrl")};
        // Milliseconds become seconds, the unit BestMatch compares: 215000 gives 215. A missing
        // length, or one that is not a number, leaves Duration unset.
        if (const Json* millis = item.Find("trackTimeMillis"); millis && millis->IsNumber()) {
            const auto value = millis->AsDouble();
            if (!value || !std::isfinite(*value))
                throw std::runtime_error("a track length does not fit");
            candidate.Duration = *value / 1000;
        }
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

void TrackLink::Resolve(QObject& owner, const Hosts& hosts, const MediaTrack& track,
                        std::optional<double> duration, const QString& country, std::function<void(QUrl)> done)
{
    if (IsSpotify(track)) {
        // No request is needed, so `done` runs here, before Resolve returns.
        done(SpotifySearchUrl(hosts.SpotifySearch, track));
        return;
    }
    const QUrl fallback = SearchFallbackUrl(hosts.WebSearch, track, country);
    HttpRequest request;
    request.Url = CatalogueSearchUrl(hosts.Catalogue, track, country);
    request.Timeout = LookupTimeout;
    // The track, duration and fallback link are captured by copy, because the callback may run
    // after the caller's references have ended.
    Http::Send(owner, std::move(request), [=, done = std::move(done)](const HttpResponse& response) {
        try {
            // Failed requests and error statuses are thrown so that they share one path with the
            // errors of ReadCandidates: the catch logs the reason and hands out the fallback.
            if (response.Failure != HttpFailure::None)
                throw std::runtime_error(response.Error.toStdString());
            if (!response.Succeeded())
                throw std::runtime_error("the catalogue answered " + std::to_string(response.Status));
            const auto best = BestMatch(ReadCandidates(response.Body), track, duration);
            const QUrl page = best ? QUrl(best->Url, QUrl::StrictMode) : QUrl();
            // The page address comes from the answer, so it is used only if it parses strictly and
            // is absolute. No match leaves an empty URL, which is invalid and leads to the
            // fallback as well.
            done(page.isValid() && !page.isRelative() ? page : fallback);
        } catch (const std::exception& error) {
            Log::Info("media: link lookup failed: {0}", QString::fromUtf8(error.what()));
            done(fallback);
        }
    });
}

} // namespace VorleQuib
