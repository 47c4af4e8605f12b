#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Media/MediaTrack.h"

#include <array>

namespace VorleQuib {

/// Stored under "mediaLiveActivitySettings".
struct MediaLiveActivitySettings {
    bool IsAutomaticallyColored = true;
    double AlbumCornerRadius = 5;
    bool ShowWhilePlaying = false;

    bool operator==(const MediaLiveActivitySettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"isAutomaticallyColored", &MediaLiveActivitySettings::IsAutomaticallyColored},
        Field{"albumCornerRadius", &MediaLiveActivitySettings::AlbumCornerRadius},
        Field{"showWhilePlaying", &MediaLiveActivitySettings::ShowWhilePlaying},
    };
};

/// Whether the media activity lives: while a titled track plays, and for a timeout after it pauses.
class MediaActivityLifetime {
public:
    /// Returns whether Visible changed. A session that starts paused never becomes visible.
    bool Update(bool hasTitle, bool isPlaying, double now, double timeout);

    bool Visible() const { return visible_; }
    bool Waiting() const { return waiting_; }
    double HideAt() const { return hideAt_; }

private:
    bool visible_ = false;
    bool waiting_ = false;
    double hideAt_ = 0;
};

namespace MediaActivityLayout {

/// The side of the album art in a wing: 20 for a 32 DIP row, at most 23.
double CoverSide(double rowHeight);
/// "Title · Artist", blank parts left out.
QString QuickPeekText(const MediaTrack& track);

} // namespace MediaActivityLayout

namespace MediaTint {

/// Brightens red, green and blue (0..1) so that the largest gains `amount`, keeping the hue.
std::array<double, 3> Lighter(double red, double green, double blue, double amount);

} // namespace MediaTint

} // namespace VorleQuib
