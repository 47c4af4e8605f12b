#pragma once

#include <QString>

namespace VorleQuib::TerminalWindow {

/// Opens the system's terminal application in `folder`, and failing that `shell` in a window of its own.
/// `appArguments` are what the Windows terminal application is handed (the folder, escaped for it); on Linux
/// the folder is only ever the working folder, never part of a command. Nothing waits for the program. Returns
/// the failure, or nothing.
QString Open(const QString& folder, const QString& appArguments, const QString& shell);

} // namespace VorleQuib::TerminalWindow
