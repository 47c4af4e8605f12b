#pragma once

#include <QString>

namespace VorleQuib {

/// The chat bridge's file name on this system: "Telvaris.exe" on Windows.
QString BridgeFileName();

} // namespace VorleQuib
