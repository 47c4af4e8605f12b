#pragma once

#include "VorleQuib.Core/Basics/Enums.h"

#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace VorleQuib {

/// The video quality asked of the downloader. Stored by name.
enum class QuibVideoDownloadQuality { Automatic = 0, P720 = 1, P1080 = 2, P1440 = 3, P2160 = 4 };

namespace QuibVideoDownloadQualities {

/// "720p", "4K"; "Automatic" for Automatic and anything unknown. Shown as it is.
QString Title(QuibVideoDownloadQuality quality);
/// The downloader's format selection.
QString FormatSelector(QuibVideoDownloadQuality quality);
/// Exact heights from the first downwards, then any single file no taller than the first.
QString Exact(const std::vector<int>& heights);

} // namespace QuibVideoDownloadQualities

/// What the downloader reports about a video.
struct QuibVideoInfo {
    std::optional<QString> Title;
    std::optional<QUrl> ThumbnailUrl;
    /// The downloader's name for the site, for hosts the site table does not know.
    std::optional<QString> Site;
    std::optional<QString> Uploader;
    std::optional<double> Duration;
    /// Approximate bytes of each stream to be downloaded; may be empty.
    std::vector<std::int64_t> StreamSizes;

    bool operator==(const QuibVideoInfo&) const = default;
};

/// The video sites the downloader supports, recognised by host. Pure; any thread.
namespace QuibVideoLinks {

struct Site {
    const char* Domain;
    const char* Name;
};

/// Domain and display name, in the order in which names are looked up.
extern const std::vector<Site> Sites;
extern const QStringList AudioHosts;

/// The host equals the domain or ends with "." and the domain.
bool HostIs(const QString& host, const QString& domain);
/// The first web link in the text, when it is on a supported site.
std::optional<QUrl> VideoUrl(const std::optional<QString>& text);
bool IsAudio(const QUrl& link);
bool IsYouTube(const QUrl& link);
/// The site's display name; else the fallback; else the host without "www." labels.
QString SiteName(const QUrl& link, const std::optional<QString>& fallback = {});

} // namespace QuibVideoLinks
} // namespace VorleQuib
