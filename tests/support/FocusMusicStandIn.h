#pragma once

#include "support/LoopbackServer.h"

namespace VorleQuib::Testing {

/// Stands for the video service's player script: a player whose every video lasts three minutes and plays a
/// quiet tone while it plays, so that its sound reaches the sound server. The video "refusedVid" is refused
/// as the service refuses a video that may not be embedded; a playlist holds the videos AAA, BBB and CCC.
inline const QByteArray FocusMusicPlayerScript = R"js(
(function () {
  var audio = null;
  function tone(on) {
    try {
      if (!audio) {
        audio = new AudioContext();
        var oscillator = audio.createOscillator();
        var gain = audio.createGain();
        gain.gain.value = 0.02;
        oscillator.frequency.value = 220;
        oscillator.connect(gain).connect(audio.destination);
        oscillator.start();
      }
      if (on) audio.resume(); else audio.suspend();
    } catch (error) {}
  }
  window.YT = {
    Player: function (element, configuration) {
      var self = this, state = -1, time = 0, index = 0;
      var vars = configuration.playerVars || {};
      var list = vars.list ? ['AAA', 'BBB', 'CCC'] : [];
      var video = configuration.videoId || '';
      var refused = video === 'refusedVid';
      function set(next) {
        state = next;
        tone(state === 1);
        configuration.events.onStateChange({ data: next, target: self });
      }
      self.getPlayerState = function () { return state; };
      self.getCurrentTime = function () { return time; };
      self.getDuration = function () { return 180; };
      self.getVideoData = function () { return { video_id: list.length ? list[index] : video }; };
      self.getPlaylistIndex = function () { return list.length ? index : -1; };
      self.getPlaylist = function () { return list.length ? list : null; };
      self.unMute = function () {};
      self.setVolume = function () {};
      self.playVideo = function () {
        if (refused) { configuration.events.onError({ data: 150, target: self }); return; }
        set(1);
      };
      self.pauseVideo = function () { set(2); };
      self.nextVideo = function () { if (list.length) { index = (index + 1) % list.length; time = 0; set(1); } };
      self.previousVideo = function () { if (list.length) { index = (index + list.length - 1) % list.length; time = 0; set(1); } };
      self.seekTo = function (seconds) { time = seconds; };
      setInterval(function () { if (state === 1) time += 0.5; }, 500);
      setTimeout(function () { configuration.events.onReady({ target: self }); }, 50);
    }
  };
  setTimeout(function () { window.onYouTubeIframeAPIReady(); }, 0);
})();
)js";

/// Serves the stand-in at "/iframe_api" of the server, where the focus-music page asks for it.
inline void ServeFocusMusic(LoopbackServer& server)
{
    server.Answer("/iframe_api", {.Body = FocusMusicPlayerScript, .ContentType = "text/javascript"});
}

} // namespace VorleQuib::Testing
