/*
 * Turns the timers' settings into one playable entry: either the shared constant for the built-in
 * choice or a fresh value parsed from the user's link. Nothing is remembered between calls, so a
 * changed setting counts from the next call.
 */
#include "VorleQuib.Core/Timers/FocusMusicPlaylist.h"

#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"

namespace VorleQuib {

const FocusMusicPlaylist& FocusMusicPlaylist::BrazilianLofi()
{
    static const FocusMusicPlaylist playlist{QStringLiteral("brazilian-lofi"), true, std::nullopt,
                                             YouTubePlaybackSource::Video(QStringLiteral("MadEqVeRFuM"))};
    return playlist;
}

std::optional<FocusMusicPlaylist> FocusMusicPlaylist::Active(const TimerWidgetSettings& settings)
{
    if (settings.FocusMusicSelection == TimerFocusMusicSelection::BrazilianLofi)
        return BrazilianLofi();
    std::optional<YouTubePlaybackSource> source = YouTubePlaybackSource::Parse(settings.CustomFocusMusicURL);
    if (!source)
        return std::nullopt;
    const QString title = settings.CustomFocusMusicTitle.trimmed();
    std::optional<QString> customTitle;
    if (!title.isEmpty())
        customTitle = title.left(80);
    // Braced initialisers run from left to right, so the cache key is read before the source is
    // moved from.
    return FocusMusicPlaylist{QStringLiteral("custom-") + source->CacheKey(), false, std::move(customTitle),
                              std::move(*source)};
}

} // namespace VorleQuib
