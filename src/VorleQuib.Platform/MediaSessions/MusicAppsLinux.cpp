#include "VorleQuib.Platform/MediaSessions/MusicApps.h"

namespace VorleQuib {

QString MusicApps::SpotifyProgram()
{
    // Looked up on the search path as it is opened, so that a program installed meanwhile is found.
    return QStringLiteral("spotify");
}

} // namespace VorleQuib
