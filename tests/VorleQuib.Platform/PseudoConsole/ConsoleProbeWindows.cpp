/*
 * Supplies the Windows programs that the console tests run, as cmd.exe command lines, and asks the
 * system whether a process still runs.
 */
#include "ConsoleProbe.h"

#include <QDir>

#include <windows.h>

namespace VorleQuib {

PseudoConsoleStart ConsoleProbe::Shell()
{
    return {.Executable = "cmd.exe",
            .CommandLine = "cmd.exe",
            .WorkingDirectory = QDir::toNativeSeparators(QDir::tempPath())};
}

PseudoConsoleStart ConsoleProbe::EchoAndExit(const QString& text, int code)
{
    // No space stands before the `&`, because echo would print it as well: "hi" and 3 become `echo
    // hi& exit 3`.
    const QString line = QStringLiteral("cmd.exe /c \"echo %1& exit %2\"").arg(text).arg(code);
    return {.Executable = "cmd.exe",
            .CommandLine = line,
            .WorkingDirectory = QDir::toNativeSeparators(QDir::tempPath())};
}

PseudoConsoleStart ConsoleProbe::Idle()
{
    return {.Executable = "cmd.exe",
            .CommandLine = "cmd.exe /c \"ping -n 30 127.0.0.1 >nul\"",
            .WorkingDirectory = QDir::toNativeSeparators(QDir::tempPath())};
}

QString ConsoleProbe::Missing()
{
    return "C:\\nonexistent\\shell.exe";
}

bool ConsoleProbe::IsAlive(qint64 id)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(id));
    if (!process)
        return false;
    // An ended process can still be opened while somebody holds a handle to it. Its handle is
    // signalled by then, so only a wait that times out means alive.
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}

} // namespace VorleQuib
