/*
 * Finds the synced lyrics of a track and publishes them as a status with a Changed signal.
 * LyricsLoader::Load answers from its cache or asks the provider, which runs one LrclibLookup: an
 * exact request, then a search, then at most one search with simplified names. LrclibRules builds
 * the addresses, reads the replies and picks a result. An empty optional passed to Finish means
 * the service failed and is not cached; any result, even one without lyrics, is an answer and is
 * cached. A lookup that was stopped does not call Finish.
 */
#include "VorleQuib.Core/Media/LyricsLookup.h"

#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Core/Net/HttpClient.h"

#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

// Inclusive: for a track of 200, a record of 204 stays and one of 204.5 is dropped.
constexpr double DurationTolerance = 4;

QString Lower(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
}

// Member names are compared in lower case, so "trackName" and "trackname" both match. An object
// with none of the names still gives a record, and unknown members are ignored.
std::optional<LrclibRules::Record> RecordOf(const Json& json)
{
    if (!json.IsObject())
        return std::nullopt;
    LrclibRules::Record record;
    for (const Json::Member& member : json.Members()) {
        const QString name = Lower(member.Name);
        const Json& value = member.Value;
        const auto text = [&] {
            // A value that yields no string becomes empty text, which for the lyrics means there
            // are none.
            const auto string = value.AsString();
            return string ? QString::fromUtf8(string->data(), qsizetype(string->size())) : QString();
        };
        if (name == QLatin1String("trackname"))
            record.TrackName = text();
        else if (name == QLatin1String("artistname"))
            record.ArtistName = text();
        else if (name == QLatin1String("albumname"))
            record.AlbumName = text();
        else if (name == QLatin1String("duration"))
            record.Duration = value.AsDouble();
        else if (name == QLatin1String("instrumental"))
            record.Instrumental = value.AsBool().value_or(false);
        else if (name == QLatin1String("syncedlyrics"))
            record.SyncedLyrics = text();
    }
    return record;
}

QUrl WithQuery(const QUrl& base, const QString& path, const std::vector<std::pair<QString, QString>>& items)
{
    QUrl url = base;
    // Drops one trailing slash of the base path so that the join does not double it: "/x/" and
    // "/api/get" give "/x/api/get".
    url.setPath(base.path().chopped(base.path().endsWith('/') ? 1 : 0) + path);
    QUrlQuery query;
    // Values are encoded before they are added, because QUrlQuery would leave a "+" as it is and a
    // raw "&" would split the value. "A & B" goes out as "A%20%26%20B".
    for (const auto& [key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

double DurationGap(const LrclibRules::Record& record, const LyricsQuery& query)
{
    // With no known length all records tie, and the stable sort in BestResult keeps the service's
    // order.
    if (!query.Duration || !(*query.Duration > 0))
        return 0;
    // A record without a length counts as 0, so for a track of 200 its gap is 200 and it sorts
    // behind those with a close length.
    return std::abs(record.Duration.value_or(0) - *query.Duration);
}

} // namespace

QUrl LrclibRules::ExactMatchUrl(const QUrl& base, const LyricsQuery& query)
{
    std::vector<std::pair<QString, QString>> items{
        {"track_name", query.Title}, {"artist_name", query.Artist}, {"album_name", query.Album}};
    // An unknown or zero length is left out of the request; otherwise it is rounded to a whole
    // number, 215.5 to 216.
    if (query.Duration && *query.Duration > 0)
        items.emplace_back("duration",
                           QString::number(static_cast<long long>(std::floor(*query.Duration + 0.5))));
    return WithQuery(base, "/api/get", items);
}

QUrl LrclibRules::SearchUrl(const QUrl& base, const QString& title, const QString& artist)
{
    return WithQuery(base, "/api/search", {{"track_name", title}, {"artist_name", artist}});
}

// Text that does not parse and JSON that is not an object both give nothing, which sends the
// lookup on to the search.
std::optional<LrclibRules::Record> LrclibRules::ReadRecord(const QByteArray& body)
{
    const auto json = Json::TryParse(std::string_view(body.constData(), std::size_t(body.size())));
    return json ? RecordOf(*json) : std::nullopt;
}

std::vector<LrclibRules::Record> LrclibRules::ReadRecords(const QByteArray& body)
{
    std::vector<Record> records;
    const auto json = Json::TryParse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!json || !json->IsArray())
        return records;
    for (const Json& item : json->Items())
        if (auto record = RecordOf(item))
            records.push_back(std::move(*record));
    return records;
}

// Nothing here means "keep looking", not a failure. Synced text takes precedence over the
// instrumental flag, and text that parses to no lines gives nothing even when the flag is set.
std::optional<LyricsLookupResult> LrclibRules::ResultFrom(const Record& record)
{
    if (!record.SyncedLyrics.isEmpty()) {
        auto lyrics = std::make_shared<const SyncedLyrics>(LrcParser::Parse(record.SyncedLyrics));
        if (lyrics->Lines.empty())
            return std::nullopt;
        return LyricsLookupResult{LyricsLookupKind::Synced, std::move(lyrics)};
    }
    if (record.Instrumental)
        return LyricsLookupResult{LyricsLookupKind::Instrumental, nullptr};
    return std::nullopt;
}

std::optional<LyricsLookupResult> LrclibRules::BestResult(const std::vector<Record>& records,
                                                          const LyricsQuery& query)
{
    std::vector<const Record*> candidates;
    for (const Record& record : records) {
        if (record.SyncedLyrics.isEmpty())
            continue;
        // A record is dropped only when both lengths are known and too far apart; one without a
        // length stays a candidate.
        if (query.Duration && *query.Duration > 0 && record.Duration &&
            std::abs(*record.Duration - *query.Duration) > DurationTolerance)
            continue;
        candidates.push_back(&record);
    }
    if (!candidates.empty()) {
        std::stable_sort(candidates.begin(), candidates.end(), [&](const Record* a, const Record* b) {
            // A matching album outranks a closer length: for a track of 200, the same album at 203
            // goes before another album at 200.
            const bool albumA = a->AlbumName.compare(query.Album, Qt::CaseInsensitive) == 0;
            const bool albumB = b->AlbumName.compare(query.Album, Qt::CaseInsensitive) == 0;
            if (albumA != albumB)
                return albumA;
            return DurationGap(*a, query) < DurationGap(*b, query);
        });
        return ResultFrom(*candidates.front());
    }
    // Reached only when no record with synced text passed the length test. The flag counts here
    // without a look at album or length.
    if (std::any_of(records.begin(), records.end(), [](const Record& record) { return record.Instrumental; }))
        return LyricsLookupResult{LyricsLookupKind::Instrumental, nullptr};
    return std::nullopt;
}

// "Song (Live) - 2011 Remaster" gives "Song". A dash needs space on both sides, so "Twenty-One" is
// kept, and a title that is all brackets, such as "(Intro)", comes back unchanged.
QString LrclibRules::SimplifiedTitle(const QString& title)
{
    static const QRegularExpression brackets(QStringLiteral("\\s*[\\(\\[][^\\)\\]]*[\\)\\]]"));
    static const QRegularExpression dash(QStringLiteral("\\s+-\\s+.*$"));
    QString simplified = title;
    simplified.remove(brackets);
    simplified.remove(dash);
    simplified = simplified.trimmed();
    return simplified.isEmpty() ? title : simplified;
}

// Cuts at the earliest separator, whatever its place in the list: "A feat. B & C" gives "A". The
// spaces in " x " and " e " keep letters inside a name from matching, and a name that would become
// empty is returned whole.
QString LrclibRules::PrimaryArtist(const QString& artist)
{
    qsizetype cut = -1;
    for (const char* separator : {",", " & ", " feat.", " ft.", " x ", " e "}) {
        const qsizetype at = artist.indexOf(QLatin1String(separator), 0, Qt::CaseInsensitive);
        if (at >= 0 && (cut < 0 || at < cut))
            cut = at;
    }
    const QString primary = (cut < 0 ? artist : artist.left(cut)).trimmed();
    return primary.isEmpty() ? artist : primary;
}

QString LrclibRules::UserAgent(const QString& version, const QString& homePage)
{
    const QString product = "VorleQuib v" + (version.isEmpty() ? QStringLiteral("1.0") : version);
    return homePage.isEmpty() ? product : product + " (" + homePage + ")";
}

// These statuses end the lookup as failed, so that it can be tried again. Others, such as 404,
// mean no match and let the next request go out.
bool LrclibRules::IsServiceFailure(int status)
{
    return status == 429 || status >= 500;
}

namespace {

/// One lookup's chain of requests; it ends early when its stop is requested.
struct LrclibLookup : std::enable_shared_from_this<LrclibLookup> {
    // Not owned. Each request passes it to Http::Send, so it must live as long as the chain goes
    // on.
    QObject* Owner = nullptr;
    QUrl Base;
    QString UserAgent;
    LyricsQuery Query;
    ILyricsProvider::Done Finish;
    // Shared with the caller through the copy that GetLyrics returns; it stops the whole chain.
    std::stop_source Stop;
    // Belongs to the newest request and is replaced by each Get, so OnStop reads it only when the
    // stop comes.
    std::stop_source Request;
    /// A stop ends the request in flight at once, rather than when the service answers or times out.
    std::optional<std::stop_callback<std::function<void()>>> OnStop;

    // Calls `next` with the body on status 200 and with nothing on other answers. Transport and
    // service failures go straight to Finish, and `next` is not called.
    void Get(const QUrl& url, std::function<void(std::optional<QByteArray>)> next)
    {
        HttpRequest request;
        request.Url = url;
        request.Timeout = 10s;
        request.Headers.push_back({"User-Agent", UserAgent.toUtf8()});
        // The pending callback holds the lookup; GetLyrics lets go of its own hold when it
        // returns.
        auto self = shared_from_this();
        Request = Http::Send(*Owner, std::move(request), [self, next = std::move(next)](HttpResponse response) {
            // Checked before the response is looked at, so an aborted request is not reported as a
            // failure.
            if (self->Stop.stop_requested())
                return;
            if (response.Failure != HttpFailure::None) {
                self->Finish(std::nullopt, response.Error);
                return;
            }
            if (LrclibRules::IsServiceFailure(response.Status)) {
                self->Finish(std::nullopt,
                             QStringLiteral("the lyrics service answered %1").arg(response.Status));
                return;
            }
            next(response.Status == 200 ? std::optional(response.Body) : std::nullopt);
        });
    }

    void Run()
    {
        auto self = shared_from_this();
        Get(LrclibRules::ExactMatchUrl(Base, Query), [self](std::optional<QByteArray> body) {
            if (body)
                if (const auto record = LrclibRules::ReadRecord(*body))
                    if (const auto result = LrclibRules::ResultFrom(*record)) {
                        self->Finish(*result, {});
                        return;
                    }
            self->Search(self->Query.Title, self->Query.Artist, true);
        });
    }

    // `first` limits the chain to one retry. The retry relaxes only the search words; BestResult
    // still judges by the album and length of the original query.
    void Search(const QString& title, const QString& artist, bool first)
    {
        auto self = shared_from_this();
        Get(LrclibRules::SearchUrl(Base, title, artist), [self, first](std::optional<QByteArray> body) {
            const auto records = body ? LrclibRules::ReadRecords(*body) : std::vector<LrclibRules::Record>{};
            if (const auto result = LrclibRules::BestResult(records, self->Query)) {
                self->Finish(*result, {});
                return;
            }
            const QString title = LrclibRules::SimplifiedTitle(self->Query.Title);
            const QString artist = LrclibRules::PrimaryArtist(self->Query.Artist);
            // Without a change in the names the same search would only be repeated.
            if (!first || (title == self->Query.Title && artist == self->Query.Artist)) {
                // A result with no error: the loader takes it as an answer and caches it.
                self->Finish(LyricsLookupResult{}, {});
                return;
            }
            self->Search(title, artist, false);
        });
    }
};

} // namespace

std::stop_source LrclibLyricsProvider::GetLyrics(QObject& owner, const LyricsQuery& query, Done done)
{
    auto lookup = std::make_shared<LrclibLookup>();
    lookup->Owner = &owner;
    lookup->Base = base_;
    lookup->UserAgent = userAgent_;
    lookup->Query = query;
    lookup->Finish = std::move(done);
    // Copies of a stop_source share one state, so a stop on the returned one reaches the lookup.
    const std::stop_source stop = lookup->Stop;
    // OnStop lives inside the lookup, so a strong pointer here would make the lookup hold itself
    // and never be freed.
    lookup->OnStop.emplace(stop.get_token(), std::function<void()>([weak = std::weak_ptr(lookup)] {
                               // The abort may drop the last hold on the lookup, and this callback with it.
                               std::stop_source request;
                               if (const auto alive = weak.lock())
                                   request = alive->Request;
                               request.request_stop();
                           }));
    lookup->Run();
    return stop;
}

LyricsLoader::LyricsLoader(std::unique_ptr<ILyricsProvider> provider, DurationSource duration)
    : provider_(std::move(provider)), duration_(std::move(duration))
{
}

// The separator keeps fields from running together: title "ab" with artist "c" differs from "a"
// with "bc". Lower case makes tracks that differ only in casing share an entry.
QString LyricsLoader::KeyFor(const MediaTrack& track)
{
    return (track.Title + QChar(0x1F) + track.Artist + QChar(0x1F) + track.Album).toLower();
}

void LyricsLoader::Cancel()
{
    running_.request_stop();
    // A stopped source stays stopped, so a fresh one takes its place. Destroying waiting_, the
    // timer's context object, keeps a delayed lookup from firing.
    running_ = std::stop_source();
    waiting_.reset();
}

void LyricsLoader::Load(const MediaTrack& track)
{
    if (track.IsEmpty()) {
        Reset();
        return;
    }
    const QString key = KeyFor(track);
    // Repeated reports of the same track do not restart its lookup; after a failure the next one
    // tries again.
    if (trackKey_ == key && status_ != LyricsStatus::Failed)
        return;
    Cancel();
    // Must be set before Lookup, whose callback drops answers for a different key.
    trackKey_ = key;
    if (const auto cached = cache_.find(key); cached != cache_.end()) {
        Apply(cached->second);
        return;
    }
    Set(LyricsStatus::Loading, nullptr);
    Lookup(track, key, false);
}

void LyricsLoader::Lookup(const MediaTrack& track, const QString& key, bool waited)
{
    const std::optional<double> duration = duration_ ? duration_() : std::nullopt;
    if (!duration && !waited) {
        // The timeline may not have reported the track's length yet.
        waiting_ = std::make_unique<QObject>();
        // Waits once only: the second pass reads the length again and sends the query even if it
        // is still unknown.
        QTimer::singleShot(DurationPatienceMs, waiting_.get(),
                           [this, track, key] { Lookup(track, key, true); });
        return;
    }
    running_ = provider_->GetLyrics(*this, {track.Title, track.Artist, track.Album, duration},
                                    [this, key](std::optional<LyricsLookupResult> result, QString) {
                                        // An answer may arrive after the track has changed or been
                                        // reset; it must not replace the newer state.
                                        if (trackKey_ != key)
                                            return;
                                        if (!result) {
                                            Set(LyricsStatus::Failed, nullptr);
                                            return;
                                        }
                                        cache_.insert_or_assign(key, *result);
                                        Apply(*result);
                                    });
}

void LyricsLoader::Apply(const LyricsLookupResult& result)
{
    switch (result.Kind) {
    case LyricsLookupKind::Synced: Set(LyricsStatus::Synced, result.Lyrics); break;
    case LyricsLookupKind::Instrumental: Set(LyricsStatus::Instrumental, nullptr); break;
    case LyricsLookupKind::NotFound: Set(LyricsStatus::NotFound, nullptr); break;
    }
}

void LyricsLoader::Reset()
{
    Cancel();
    // Clearing the key lets the same track load again afterwards; cached results stay.
    trackKey_.reset();
    Set(LyricsStatus::Idle, nullptr);
}

void LyricsLoader::Set(LyricsStatus status, SharedLyrics lyrics)
{
    // Lyrics are compared by pointer, not by content. Going from one loading track to another
    // raises no signal.
    if (status == status_ && lyrics == lyrics_)
        return;
    status_ = status;
    lyrics_ = std::move(lyrics);
    // Raised last, so that listeners see the status and lyrics that belong together.
    emit Changed();
}

} // namespace VorleQuib
