/*
 * Turns a quality choice into the downloader's format selection, and free text into a link on a
 * supported site. The selection side runs from Heights to Exact, which builds the chain of
 * alternatives. The link side decides by the lower-cased host that HostOf reads, and VideoUrl and
 * SiteName walk the same Sites table, so a row added there serves both. Apart from constant tables
 * nothing is shared, and no call depends on an earlier one.
 */
#include "VorleQuib.Core/Tray/QuibVideoLinks.h"

#include <QRegularExpression>

namespace VorleQuib {

namespace QuibVideoDownloadQualities {

namespace {

// Automatic and unknown values leave first at 0 and give an empty list, which FormatSelector turns
// into the unrestricted selection. P1080 gives 1080, 720, 480, 360, 240, 144. The order must stay
// falling, because Exact takes the front as its ceiling and offers the rest by preference.
std::vector<int> Heights(QuibVideoDownloadQuality quality)
{
    static const std::vector<int> all = {2160, 1440, 1080, 720, 480, 360, 240, 144};
    const int first = quality == QuibVideoDownloadQuality::P720    ? 720
                      : quality == QuibVideoDownloadQuality::P1080 ? 1080
                      : quality == QuibVideoDownloadQuality::P1440 ? 1440
                      : quality == QuibVideoDownloadQuality::P2160 ? 2160
                                                                   : 0;
    std::vector<int> heights;
    for (const int height : all)
        if (first && height <= first)
            heights.push_back(height);
    return heights;
}

} // namespace

QString Title(QuibVideoDownloadQuality quality)
{
    switch (quality) {
    case QuibVideoDownloadQuality::P720: return QStringLiteral("720p");
    case QuibVideoDownloadQuality::P1080: return QStringLiteral("1080p");
    case QuibVideoDownloadQuality::P1440: return QStringLiteral("1440p");
    case QuibVideoDownloadQuality::P2160: return QStringLiteral("4K");
    default: return QStringLiteral("Automatic");
    }
}

QString FormatSelector(QuibVideoDownloadQuality quality)
{
    const std::vector<int> heights = Heights(quality);
    return heights.empty() ? QStringLiteral("bv*+ba/b") : Exact(heights);
}

QString Exact(const std::vector<int>& heights)
{
    if (heights.empty())
        return QStringLiteral("bv*+ba/b");
    QStringList parts;
    for (const int height : heights)
        parts << QStringLiteral("bv*[height=%1]+ba").arg(height);
    // Alternatives are tried from left to right, so this one is reached only when no listed height
    // can be had. For {720, 480} it reads height<=720, which still accepts a single file of an odd
    // height such as 718.
    parts << QStringLiteral("b[height<=%1]").arg(heights.front());
    return '(' + parts.join('/') + ')';
}

} // namespace QuibVideoDownloadQualities

namespace QuibVideoLinks {

const std::vector<Site> Sites = {
    {"youtube.com", "YouTube"},
    {"youtu.be", "YouTube"},
    {"x.com", "X"},
    {"twitter.com", "X"},
    {"tiktok.com", "TikTok"},
    {"instagram.com", "Instagram"},
    {"vimeo.com", "Vimeo"},
    {"reddit.com", "Reddit"},
    {"twitch.tv", "Twitch"},
    {"facebook.com", "Facebook"},
    {"fb.watch", "Facebook"},
    {"threads.net", "Threads"},
    {"dailymotion.com", "Dailymotion"},
    {"soundcloud.com", "SoundCloud"},
    {"bandcamp.com", "Bandcamp"},
    {"mixcloud.com", "Mixcloud"},
};

// music.youtube.com also falls under the youtube.com row of Sites, so such a link is audio for
// IsAudio and still YouTube for IsYouTube and SiteName.
const QStringList AudioHosts = {"music.youtube.com", "soundcloud.com", "bandcamp.com", "mixcloud.com"};

namespace {

QString HostOf(const QUrl& link)
{
    return link.host(QUrl::FullyEncoded).toLower();
}

} // namespace

bool HostIs(const QString& host, const QString& domain)
{
    // The added dot keeps lookalike names out: m.youtube.com belongs to youtube.com,
    // notyoutube.com does not. The comparison is case-sensitive, so both arguments must come in
    // lower case.
    return host == domain || host.endsWith('.' + domain);
}

std::optional<QUrl> VideoUrl(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    QString spaced = *text;
    spaced.replace(QChar(0x00A0), ' ');
    // Every kind of white space parts the words, a narrow or an ideographic space as much as a plain one.
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& piece : spaced.split(blanks, Qt::SkipEmptyParts)) {
        const bool web =
            (piece.size() >= 7 && piece.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)) ||
            (piece.size() >= 8 && piece.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive));
        if (!web)
            continue;
        // Only the first web link counts. Read as browsers write links, so that a "|" or "^" that one copied
        // does not hide the link.
        const QUrl link(piece, QUrl::TolerantMode);
        // QUrl keeps the scheme in lower case, so a link typed with HTTPS in capitals passes this
        // comparison as well.
        if (!link.isValid() || link.isRelative() || (link.scheme() != "http" && link.scheme() != "https"))
            return std::nullopt;
        const QString host = HostOf(link);
        for (const Site& site : Sites)
            if (HostIs(host, QString::fromLatin1(site.Domain)))
                return link;
        return std::nullopt;
    }
    return std::nullopt;
}

bool IsAudio(const QUrl& link)
{
    const QString host = HostOf(link);
    return std::ranges::any_of(AudioHosts, [&](const QString& domain) { return HostIs(host, domain); });
}

bool IsYouTube(const QUrl& link)
{
    const QString host = HostOf(link);
    return host == "youtu.be" || host == "youtube.com" || host.endsWith(QStringLiteral(".youtube.com"));
}

QString SiteName(const QUrl& link, const std::optional<QString>& fallback)
{
    const QString host = HostOf(link);
    for (const Site& site : Sites)
        if (HostIs(host, QString::fromLatin1(site.Domain)))
            return QString::fromLatin1(site.Name);
    // The table wins over the caller's name; the fallback matters only for hosts that no row of
    // Sites covers.
    if (fallback)
        return *fallback;
    return QString(host).remove(QStringLiteral("www."));
}

} // namespace QuibVideoLinks
} // namespace VorleQuib
