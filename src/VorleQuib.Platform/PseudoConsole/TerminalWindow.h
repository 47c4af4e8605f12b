#pragma once

#include <QString>

namespace VorleQuib::TerminalWindow {

/// Opens the system's terminal application in `folder`. On Windows, failing that, `shell` is started in a
/// console window of its own; `appArguments` are what the terminal application is handed there (the folder,
/// escaped for it). On Linux the desktop's usual terminal programs are tried in turn, and the folder is only
/// ever their working folder, never part of a command. Nothing waits for the program. Returns the failure, or
/// nothing once a program has started.
QString Open(const QString& folder, const QString& appArguments, const QString& shell);

} // namespace VorleQuib::TerminalWindow
