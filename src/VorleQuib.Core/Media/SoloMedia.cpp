/*
 * Steps through the repeat modes and tells which extra actions a session and its track allow.
 */
#include "VorleQuib.Core/Media/SoloMedia.h"

namespace VorleQuib {

SoloRepeatMode SoloMedia::Next(SoloRepeatMode mode)
{
    switch (mode) {
    case SoloRepeatMode::Off: return SoloRepeatMode::All;
    case SoloRepeatMode::All: return SoloRepeatMode::One;
    case SoloRepeatMode::One: return SoloRepeatMode::Off;
    }
    // Reached only with a value outside the enum.
    return SoloRepeatMode::Off;
}

bool SoloMedia::Supports(SoloMediaAction action, const MediaCapabilities& capabilities, const MediaTrack& track)
{
    switch (action) {
    case SoloMediaAction::Shuffle: return capabilities.CanShuffle;
    case SoloMediaAction::RepeatTrack: return capabilities.CanRepeat;
    // Depends on the track, not on the session's capabilities: there has to be a title to look up,
    // and the session must not belong to a browser.
    case SoloMediaAction::CopyLink: return !track.IsEmpty() && !MediaTrack::IsBrowserAppId(track.AppId);
    case SoloMediaAction::Favorite: return false;
    }
    return false;
}

} // namespace VorleQuib
