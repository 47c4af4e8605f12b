/*
 * Turns a pasted link into a checked pair of video and playlist identifiers, and that pair into a
 * cache key and player settings. Parse first settles scheme and host, then collects candidates
 * from the query and the path, and lets each through only by way of ValidIdentifier. A source from
 * Parse or Video therefore holds at least one identifier, which the key and the settings rely on.
 */
#include "VorleQuib.Core/Timers/YouTubePlaybackSource.h"

#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Timers/FocusMusicPage.h"

#include <QUrl>

#include <stdexcept>

namespace VorleQuib {
namespace {

const QString ShortLinkHost = QStringLiteral("youtu.be");
const QString MainDomain = QStringLiteral("youtube.com");

bool IsServiceHost(const QString& host)
{
    // The added dot demands a true subdomain: "music.youtube.com" passes, "notyoutube.com" does
    // not.
    return host == ShortLinkHost || host == MainDomain || host.endsWith(u'.' + MainDomain);
}

struct QueryIds {
    std::optional<QString> Video;
    std::optional<QString> Playlist;
};

QueryIds ReadQuery(const QString& query)
{
    QueryIds ids;
    qsizetype start = 0;
    while (start < query.size() && query[start] == u'?')
        ++start;
    const QStringList pieces = query.mid(start).split(u'&', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const qsizetype equals = piece.indexOf(u'=');
        // Skips pieces without "=" and those with an empty name.
        if (equals <= 0)
            continue;
        const QString name = piece.left(equals);
        // Decoding comes after the split, so an encoded "&" or "=" stays inside its value.
        const QString value = QUrl::fromPercentEncoding(piece.mid(equals + 1).toUtf8());
        // The first "v" or "list" wins, even if its value later proves invalid.
        if (name == u"v" && !ids.Video)
            ids.Video = value;
        else if (name == u"list" && !ids.Playlist)
            ids.Playlist = value;
    }
    return ids;
}

std::optional<QString> PathVideo(const QString& host, const QStringList& segments)
{
    if (host == ShortLinkHost)
        return segments.isEmpty() ? std::nullopt : std::optional(segments.first());
    if (segments.size() < 2)
        return std::nullopt;
    const QString& first = segments[0];
    if (first != u"embed" && first != u"shorts" && first != u"live")
        return std::nullopt;
    // In "/embed/videoseries?list=..." this word marks a playlist; it would otherwise pass as a
    // video identifier.
    if (segments[1] == u"videoseries")
        return std::nullopt;
    return segments[1];
}

} // namespace

// Checks nothing itself; Video and Parse validate before they call it.
YouTubePlaybackSource::YouTubePlaybackSource(std::optional<QString> videoId, std::optional<QString> playlistId)
    : videoId_(std::move(videoId)), playlistId_(std::move(playlistId))
{
}

YouTubePlaybackSource YouTubePlaybackSource::Video(const QString& videoId)
{
    if (!ValidIdentifier(videoId))
        throw std::invalid_argument("Invalid YouTube video identifier (videoId)");
    return {videoId, std::nullopt};
}

std::optional<QString> YouTubePlaybackSource::ValidIdentifier(const std::optional<QString>& text)
{
    if (!text || text->isEmpty() || text->size() > 128)
        return std::nullopt;
    for (const QChar c : *text) {
        const char16_t u = c.unicode();
        const bool ok =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ok)
            return std::nullopt;
    }
    return text;
}

std::optional<YouTubePlaybackSource> YouTubePlaybackSource::Parse(const QString& link)
{
    QString text = link.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Without a scheme, "youtu.be/abc" would parse as a relative path with no host and be refused
    // below.
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    const QString host = url.host().toLower();
    if (!IsServiceHost(host))
        return std::nullopt;

    const QueryIds query = ReadQuery(url.query(QUrl::FullyEncoded));
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    // The query comes before the path, which is tried when "v" is absent or invalid.
    std::optional<QString> video = ValidIdentifier(query.Video);
    if (!video)
        video = ValidIdentifier(PathVideo(host, segments));
    std::optional<QString> playlist = ValidIdentifier(query.Playlist);
    if (!video && !playlist)
        return std::nullopt;
    return YouTubePlaybackSource(std::move(video), std::move(playlist));
}

QString YouTubePlaybackSource::CacheKey() const
{
    // "|" cannot occur in an identifier, so a video alone ("abc|") and a playlist alone ("|abc")
    // get different keys.
    return videoId_.value_or(QString()) + u'|' + playlistId_.value_or(QString());
}

QString YouTubePlaybackSource::PlayerConfiguration() const
{
    Json vars{Json::Object{}};
    vars.Set("autoplay", 1);
    vars.Set("controls", 0);
    vars.Set("enablejsapi", 1);
    vars.Set("fs", 0);
    vars.Set("iv_load_policy", 3);
    vars.Set("playsinline", 1);
    vars.Set("rel", 0);
    vars.Set("origin", FocusMusicPage::PageOrigin.toStdString());
    // A playlist takes precedence here; with a video as well, "videoId" below sets where it
    // starts.
    if (playlistId_) {
        vars.Set("listType", "playlist");
        vars.Set("list", playlistId_->toStdString());
    } else if (videoId_) {
        // The player loops a single video only when it is also given as the playlist.
        vars.Set("loop", 1);
        vars.Set("playlist", videoId_->toStdString());
    }
    Json configuration{Json::Object{}};
    configuration.Set("host", FocusMusicPage::PlayerOrigin().toStdString());
    configuration.Set("playerVars", std::move(vars));
    if (videoId_)
        configuration.Set("videoId", videoId_->toStdString());
    return QString::fromStdString(configuration.Write());
}

} // namespace VorleQuib
