#pragma once

#include "VorleQuib.Core/Timers/YouTubePlaybackSource.h"

namespace VorleQuib {

struct TimerWidgetSettings;

/// The focus music chosen in the timers' settings: the built-in playlist or the user's own link.
struct FocusMusicPlaylist {
    /// "brazilian-lofi", or "custom-" and the source's cache key.
    QString Id;
    bool IsBuiltIn = false;
    /// The user's title, trimmed and at most 80 characters; never for the built-in playlist.
    std::optional<QString> CustomTitle;
    YouTubePlaybackSource Source;

    static const FocusMusicPlaylist& BrazilianLofi();

    /// Nothing when the user chose a link of their own that does not parse.
    static std::optional<FocusMusicPlaylist> Active(const TimerWidgetSettings& settings);

    bool operator==(const FocusMusicPlaylist&) const = default;
};

} // namespace VorleQuib
