#include "VorleQuib.Platform/MediaSessions/MusicApps.h"

#include <QStandardPaths>

namespace VorleQuib {

std::optional<QString> MusicApps::SpotifyProgram()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("spotify"));
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

} // namespace VorleQuib
