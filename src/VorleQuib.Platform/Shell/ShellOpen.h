#pragma once

#include <QString>

#include <optional>

namespace VorleQuib {

/// What the user's shell is asked to open, as if it were double-clicked: a program with its arguments, a
/// document or folder in its handler, a web address or a registered link, or a page of the system's settings.
struct ShellTarget {
    QString File;
    /// One command line; ignored by what is not a program.
    QString Arguments;
    /// Where a program starts; nothing leaves it to the system.
    std::optional<QString> WorkingFolder;
};

/// Hands targets to the system's shell. Call it on the UI thread; it returns once the shell took the target
/// (or refused it) and never waits for what was started.
namespace ShellOpen {

/// Nothing when the shell took the target; otherwise the system's reason. A settings page on Linux opens in
/// the desktop's own program for it.
std::optional<QString> Open(const ShellTarget& target);

/// The system's task manager (on Linux the desktop's system monitor); nothing when it started, otherwise the
/// system's reason.
std::optional<QString> OpenTaskManager();

} // namespace ShellOpen
} // namespace VorleQuib
