#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace VorleQuib::SettingsPages {

/// True for a page of the system's settings ("ms-settings:network-wifi").
bool IsSettingsPage(const QString& uri);

/// A program of the Linux desktop with its arguments, given to it as they are.
struct DesktopCommand {
    QString Program;
    QStringList Arguments;
    bool operator==(const DesktopCommand&) const = default;
};

/// Looks a program up by name, giving its path; empty when it is not installed.
using ProgramFinder = std::function<QString(const QString&)>;

/// The Linux desktop's own program for a system settings page: the first installed of each desktop's programs
/// for the page, else the settings program's first page. Nothing for a text that is no settings page, or when
/// no such program is installed.
std::optional<DesktopCommand> DesktopSettingsCommand(const QString& uri, const ProgramFinder& found);

/// The desktop's own system monitor, the first of them installed.
std::optional<DesktopCommand> DesktopTaskManager(const ProgramFinder& found);

} // namespace VorleQuib::SettingsPages
