#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace VorleQuib {

/// Why the system could not open what was asked; the message is the system's or says what is missing.
class OpenError : public Error {
public:
    using Error::Error;
};

/// Hands pages and programs to the system, which starts them apart from this program. UI thread.
namespace SystemOpen {

/// A page of the system's settings by its Windows name ("ms-settings:network-status"). On Linux the desktop's
/// own settings program for that page, where one is installed. Throws OpenError.
void SettingsPage(const QString& uri);

/// The system's task manager. Throws OpenError.
void TaskManager();

/// A program of this machine to open a settings page with: the first of the choices whose program is found,
/// given as a program and its arguments. `found` looks a program up, giving its path.
struct Command {
    QString Program;
    QStringList Arguments;
    bool operator==(const Command&) const = default;
};
std::optional<Command> LinuxSettingsCommand(const QString& uri,
                                            const std::function<QString(const QString&)>& found);

} // namespace SystemOpen

} // namespace VorleQuib
