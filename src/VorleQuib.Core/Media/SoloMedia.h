#pragma once

#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"

namespace VorleQuib {

/// `All` is the system's list repeat, `One` its track repeat.
enum class SoloRepeatMode { Off, All, One };

/// What the followed session lets the views do.
struct MediaCapabilities {
    bool CanSeek = false;
    bool CanShuffle = false;
    bool CanRepeat = false;

    bool operator==(const MediaCapabilities&) const = default;
};

namespace SoloMedia {

/// Off, then All, then One, then Off again.
SoloRepeatMode Next(SoloRepeatMode mode);
/// Whether the stand-alone player's extra button can do `action` for this track and session.
bool Supports(SoloMediaAction action, const MediaCapabilities& capabilities, const MediaTrack& track);

} // namespace SoloMedia

} // namespace VorleQuib
