#pragma once

#include "VorleQuib.Core/Media/SyncedLyrics.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <stop_token>

namespace VorleQuib {

struct LyricsQuery {
    QString Title;
    QString Artist;
    QString Album;
    /// Seconds.
    std::optional<double> Duration;
};

enum class LyricsLookupKind { Synced, Instrumental, NotFound };

struct LyricsLookupResult {
    LyricsLookupKind Kind = LyricsLookupKind::NotFound;
    /// Only with Synced.
    SharedLyrics Lyrics;
};

/// Finds the synced lyrics of a track. `done` runs on the UI thread with a result, or with none and the reason
/// when the service could not be asked; never after a stop was requested or `owner` is gone.
class ILyricsProvider {
public:
    virtual ~ILyricsProvider() = default;
    using Done = std::function<void(std::optional<LyricsLookupResult>, QString error)>;
    virtual std::stop_source GetLyrics(QObject& owner, const LyricsQuery& query, Done done) = 0;
};

/// The rules of the public lyrics service: its requests, its records and which record fits a track best.
namespace LrclibRules {

struct Record {
    QString TrackName;
    QString ArtistName;
    QString AlbumName;
    std::optional<double> Duration;
    bool Instrumental = false;
    QString SyncedLyrics;
};

QUrl ExactMatchUrl(const QUrl& base, const LyricsQuery& query);
QUrl SearchUrl(const QUrl& base, const QString& title, const QString& artist);
/// None for a body that holds no record.
std::optional<Record> ReadRecord(const QByteArray& body);
/// Empty for a body that holds no list.
std::vector<Record> ReadRecords(const QByteArray& body);

std::optional<LyricsLookupResult> ResultFrom(const Record& record);
std::optional<LyricsLookupResult> BestResult(const std::vector<Record>& records, const LyricsQuery& query);
/// "Song (Remastered 2011) - Live" gives "Song".
QString SimplifiedTitle(const QString& title);
/// "Artist feat. Other" gives "Artist".
QString PrimaryArtist(const QString& artist);
/// "VorleQuib v" and the version ("1.0" when unknown), then the home page in parentheses when there is one.
QString UserAgent(const QString& version, const QString& homePage);

/// Whether an answer of that status means the service failed, rather than that it found nothing: such an
/// answer must not be remembered as "no lyrics".
bool IsServiceFailure(int status);

} // namespace LrclibRules

/// The public lyrics service over HTTP, with its three steps: the exact match, a search, a simplified search.
class LrclibLyricsProvider final : public ILyricsProvider {
public:
    LrclibLyricsProvider(QUrl base, QString userAgent)
        : base_(std::move(base)), userAgent_(std::move(userAgent))
    {
    }

    std::stop_source GetLyrics(QObject& owner, const LyricsQuery& query, Done done) override;

private:
    QUrl base_;
    QString userAgent_;
};

enum class LyricsStatus { Idle, Loading, Synced, Instrumental, NotFound, Failed };

struct MediaTrack;

/// The lyrics of the followed track for the views: looks them up once per track, caches what was found for the
/// life of the program, and raises Changed when Status or Lyrics change. UI thread only.
class LyricsLoader : public QObject {
    Q_OBJECT
public:
    using DurationSource = std::function<std::optional<double>()>;

    LyricsLoader(std::unique_ptr<ILyricsProvider> provider, DurationSource duration);

    void Load(const MediaTrack& track);
    void Reset();

    LyricsStatus Status() const { return status_; }
    const SharedLyrics& Lyrics() const { return lyrics_; }
    const std::optional<QString>& TrackKey() const { return trackKey_; }
    static QString KeyFor(const MediaTrack& track);

    /// How long a lookup waits for the timeline to give the track's length.
    static constexpr int DurationPatienceMs = 600;

signals:
    void Changed();

private:
    void Lookup(const MediaTrack& track, const QString& key, bool waited);
    void Apply(const LyricsLookupResult& result);
    void Set(LyricsStatus status, SharedLyrics lyrics);
    void Cancel();

    std::unique_ptr<ILyricsProvider> provider_;
    DurationSource duration_;
    std::map<QString, LyricsLookupResult> cache_;
    std::optional<QString> trackKey_;
    LyricsStatus status_ = LyricsStatus::Idle;
    SharedLyrics lyrics_;
    std::stop_source running_;
    std::unique_ptr<QObject> waiting_;
};

} // namespace VorleQuib
