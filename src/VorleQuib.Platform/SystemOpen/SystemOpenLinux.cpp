/*
 * Opens settings pages and the task manager alike: Start has LinuxSettingsCommand choose an
 * installed program and launches it detached, so it outlives this one.
 */
#include "VorleQuib.Platform/SystemOpen/SystemOpen.h"

#include <QProcess>
#include <QStandardPaths>

namespace VorleQuib {

namespace {

void Start(const QString& uri)
{
    // findExecutable searches PATH and gives an empty string for a missing program, which
    // LinuxSettingsCommand takes as "try the next".
    const auto command = SystemOpen::LinuxSettingsCommand(
        uri, [](const QString& program) { return QStandardPaths::findExecutable(program); });
    if (!command)
        throw OpenError("no settings program for " + uri + " is installed");
    // Arguments go to the program as they are, through no shell.
    if (!QProcess::startDetached(command->Program, command->Arguments))
        throw OpenError("cannot start " + command->Program);
}

} // namespace

void SystemOpen::SettingsPage(const QString& uri)
{
    Start(uri);
}

void SystemOpen::TaskManager()
{
    Start(QStringLiteral("ms-settings:taskmanager"));
}

} // namespace VorleQuib
