#pragma once

#include <QString>

namespace VorleQuib {

class LyricsLoader;

/// The program's one lyrics loader, shared by every player so that a track's lyrics are asked for once.
namespace LyricsService {

/// The address-table name of the public lyrics service.
inline const QString ServiceName = QStringLiteral("lyrics");

/// Made on first use, over the lyrics service's address at that moment, with the program's version in the
/// user agent and the followed track's length as the duration.
LyricsLoader& Loader();

/// "major.minor.build" of the program's version; empty when it has none.
QString VersionText(const QString& applicationVersion);

} // namespace LyricsService
} // namespace VorleQuib
