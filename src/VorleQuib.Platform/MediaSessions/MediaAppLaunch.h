#pragma once

#include <QString>

#include <algorithm>

#include <optional>

/// How the followed application is brought forward. The application id comes from another program, so it is
/// checked before it becomes part of any command.
namespace VorleQuib::MediaAppLaunch {

/// The file name without ".exe" of an id that names a program file ("Player.EXE" gives "Player"), else none.
std::optional<QString> ProcessName(const QString& appId);
/// The one argument that opens a packaged application: "shell:AppsFolder\" and the id. None for an id that
/// holds a quote, a comma or a control character, which could change what the command does.
std::optional<QString> AppsFolderArgument(const QString& appId);

} // namespace VorleQuib::MediaAppLaunch
