/*
 * Supplies the Linux programs that the console tests run, built on /bin/sh and sleep, and reads
 * from /proc whether a process is still there.
 */
#include "ConsoleProbe.h"

#include <QDir>

#include <csignal>

namespace VorleQuib {

PseudoConsoleStart ConsoleProbe::Shell()
{
    return {.Executable = "/bin/sh", .CommandLine = "/bin/sh", .WorkingDirectory = QDir::tempPath()};
}

PseudoConsoleStart ConsoleProbe::EchoAndExit(const QString& text, int code)
{
    return {.Executable = "/bin/sh",
            .CommandLine = "/bin/sh",
            .Arguments = {"-c", QStringLiteral("echo %1; exit %2").arg(text).arg(code)},
            .WorkingDirectory = QDir::tempPath()};
}

PseudoConsoleStart ConsoleProbe::Idle()
{
    return {.Executable = "/bin/sleep",
            .CommandLine = "/bin/sleep",
            .Arguments = {"30"},
            .WorkingDirectory = QDir::tempPath()};
}

QString ConsoleProbe::Missing()
{
    return "/nonexistent/shell";
}

bool ConsoleProbe::IsAlive(qint64 id)
{
    // A zombie has gone as far as the user can tell.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter stands one space after the command name's closing parenthesis. The name may
    // hold parentheses itself, so the last one counts: "42 (a) b) S 1" yields "S".
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace VorleQuib
