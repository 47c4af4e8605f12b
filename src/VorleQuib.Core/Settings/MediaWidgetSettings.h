#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

namespace VorleQuib {

/// What the media widget's extra button does when it stands alone.
enum class SoloMediaAction { Favorite, Shuffle, RepeatTrack, CopyLink };

/// Stored under "mediaWidgetSettings".
struct MediaWidgetSettings {
    bool ShowPlaybackProgress = false;
    bool ShowAudioSpectrum = true;
    bool ShowLyrics = true;
    SoloMediaAction SoloAction = SoloMediaAction::Shuffle;

    bool operator==(const MediaWidgetSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"showPlaybackProgress", &MediaWidgetSettings::ShowPlaybackProgress},
        Field{"showAudioSpectrum", &MediaWidgetSettings::ShowAudioSpectrum},
        Field{"showLyrics", &MediaWidgetSettings::ShowLyrics},
        Field{"soloAction", &MediaWidgetSettings::SoloAction},
    };
};

} // namespace VorleQuib
