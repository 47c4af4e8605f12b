#include "VorleQuib.Platform/PseudoConsole/TerminalWindow.h"

#include <QProcess>
#include <QStandardPaths>

namespace VorleQuib::TerminalWindow {

QString Open(const QString& folder, const QString& /*appArguments*/, const QString& shell)
{
    // The desktop's chosen terminal, then the plain one; each starts its shell in its working folder.
    for (const QString& program : {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {}, folder))
            return {};
    }
    if (QProcess::startDetached(shell, {}, folder))
        return {};
    return QStringLiteral("no terminal application could be started");
}

} // namespace VorleQuib::TerminalWindow
