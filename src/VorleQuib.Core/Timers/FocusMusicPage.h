#pragma once

#include "VorleQuib.Core/Timers/YouTubePlaybackSource.h"

#include <QUrl>

/// The page that the focus-music player serves to its hidden web view, and the scripts it runs there.
namespace VorleQuib::FocusMusicPage {

/// Never contacted: the player serves the page itself.
inline const QString PageOrigin = QStringLiteral("https://focus-music.vorlequib.invalid");
inline const QString PageAddress = PageOrigin + QStringLiteral("/vorlequib-focus-music");

/// The name in the table of service addresses of the host of the video service's player script.
inline const QString PlayerScriptService = QStringLiteral("videoPlayerScript");
/// The name of the host of the service's thumbnails.
inline const QString ThumbnailService = QStringLiteral("videoThumbnails");
/// The name of the origin that the service's player plays from: its embed host that keeps no cookies.
inline const QString PlayerService = QStringLiteral("videoPlayer");

/// Adds the three service addresses' defaults.
void AddDefaults();

/// The origin of PlayerService, without a trailing separator.
QString PlayerOrigin();

/// The page for a source, with the player script of the service address above.
QString Html(const YouTubePlaybackSource& source);

/// Runs the script only once the page's player exists.
QString Guarded(const QString& script);

/// Seeks to a fraction (clamped to 0..1) of the duration.
QString SeekScript(double fraction, double duration);

/// The thumbnail of a video on the service's image host.
QUrl Thumbnail(const QString& videoId);

} // namespace VorleQuib::FocusMusicPage
