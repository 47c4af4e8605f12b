#pragma once

#include <QString>

/// Music applications that the media views offer to start when nothing plays.
namespace VorleQuib::MusicApps {

/// Where this user's Spotify program is: in the roaming application-data folder on Windows, "spotify" on the
/// search path on Linux. It need not be installed: opening it then fails with the system's reason.
QString SpotifyProgram();

} // namespace VorleQuib::MusicApps
