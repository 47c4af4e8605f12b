#include "VorleQuib.Core/Timers/FocusMusicPage.h"

#include "VorleQuib.Core/Net/ServiceAddresses.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

// The player script calls onYouTubeIframeAPIReady once it has loaded. After an error the page stays quiet
// until the player plays again, so that the error stays on screen; a script that cannot be loaded is an error
// too, or the card would wait for ever.
const char* const Template = R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
html, body, #player { width: 100%; height: 100%; margin: 0; overflow: hidden; background: transparent; }
</style>
</head>
<body>
<div id="player"></div>
<script>
window.player = null;
var failed = false;
function send(message) {
  if (window.chrome && window.chrome.webview) window.chrome.webview.postMessage(message);
}
function snapshot() {
  if (!window.player || typeof player.getPlayerState !== 'function') return;
  var state = player.getPlayerState();
  if (failed) {
    if (state !== 1) return;
    failed = false;
  }
  var data = typeof player.getVideoData === 'function' ? (player.getVideoData() || {}) : {};
  var index = typeof player.getPlaylistIndex === 'function' ? Math.max(player.getPlaylistIndex(), 0) : 0;
  var list = typeof player.getPlaylist === 'function' ? (player.getPlaylist() || []) : [];
  send({
    type: 'state',
    state: state,
    currentTime: player.getCurrentTime() || 0,
    duration: player.getDuration() || 0,
    videoID: data.video_id || '',
    playlistIndex: index || 0,
    playlistCount: list.length || 0
  });
}
function scriptFailed() {
  failed = true;
  send({ type: 'error' });
}
function onYouTubeIframeAPIReady() {
  var configuration = __CONFIGURATION__;
  configuration.events = {
    onReady: function () {
      send({ type: 'ready' });
      player.unMute();
      player.setVolume(100);
      player.playVideo();
      snapshot();
    },
    onStateChange: function () { snapshot(); },
    onError: function (event) {
      failed = true;
      send({ type: 'error', code: event && event.data });
    }
  };
  window.player = new YT.Player('player', configuration);
  setInterval(snapshot, 500);
}
</script>
<script src="__SCRIPT__" onerror="scriptFailed()"></script>
</body>
</html>
)html";

} // namespace

void FocusMusicPage::AddDefaults()
{
    ServiceAddresses().AddDefault(PlayerScriptService, QUrl(QStringLiteral("https://www.youtube.com")));
    ServiceAddresses().AddDefault(ThumbnailService, QUrl(QStringLiteral("https://i.ytimg.com")));
    ServiceAddresses().AddDefault(PlayerService, QUrl(QStringLiteral("https://www.youtube-nocookie.com")));
}

static QString Below(const QString& service, const QString& path)
{
    QString base = ServiceAddresses().Get(service).toString();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

QString FocusMusicPage::PlayerOrigin()
{
    return Below(PlayerService, {});
}

QString FocusMusicPage::Html(const YouTubePlaybackSource& source)
{
    QString page = QString::fromUtf8(Template);
    page.replace(QStringLiteral("__SCRIPT__"),
                 Below(PlayerScriptService, QStringLiteral("/iframe_api")).toHtmlEscaped());
    page.replace(QStringLiteral("__CONFIGURATION__"), source.PlayerConfiguration());
    return page;
}

QString FocusMusicPage::Guarded(const QString& script)
{
    return QStringLiteral("if (window.player && typeof player.getPlayerState === 'function') { ") + script +
           QStringLiteral(" }");
}

QString FocusMusicPage::SeekScript(double fraction, double duration)
{
    const double clamped = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    QString seconds = QString::number(std::round(clamped * duration * 1000) / 1000, 'f', 3);
    while (seconds.endsWith(u'0'))
        seconds.chop(1);
    if (seconds.endsWith(u'.'))
        seconds.chop(1);
    return Guarded(QStringLiteral("player.seekTo(") + seconds + QStringLiteral(", true);"));
}

QUrl FocusMusicPage::Thumbnail(const QString& videoId)
{
    return QUrl(Below(ThumbnailService, QStringLiteral("/vi/") + videoId + QStringLiteral("/hqdefault.jpg")));
}

} // namespace VorleQuib
