#pragma once

#include <QString>

namespace VorleQuib {

/// The chat bridge's file name on this system: "Telvaris.exe" on Windows.
QString BridgeFileName();

/// "major.minor.build" of a version text; "0.1.0" when it holds none.
QString BridgeAppVersion(const QString& applicationVersion);

} // namespace VorleQuib
