#pragma once

#include <QString>

#include <optional>

/// Music applications that the media views offer to start when nothing plays.
namespace VorleQuib::MusicApps {

/// The Spotify program of this user, when it is installed: in the roaming application-data folder on Windows,
/// on the search path on Linux. Asked
/// afresh on each call, so that an application installed meanwhile is found.
std::optional<QString> SpotifyProgram();

} // namespace VorleQuib::MusicApps
