#include "VorleQuib.Platform/PseudoConsole/TerminalWindow.h"

#include <QProcess>
#include <QStandardPaths>

namespace VorleQuib::TerminalWindow {

namespace {

/// The usual terminal of each desktop, by the name that XDG_CURRENT_DESKTOP gives it.
struct DesktopTerminal {
    const char* Desktop;
    const char* Program;
};
constexpr DesktopTerminal DesktopTerminals[] = {
    {"GNOME", "gnome-terminal"},
    {"GNOME", "kgx"},
    {"KDE", "konsole"},
    {"XFCE", "xfce4-terminal"},
    {"MATE", "mate-terminal"},
    {"X-Cinnamon", "gnome-terminal"},
    {"LXQt", "qterminal"},
    {"LXDE", "lxterminal"},
    {"", "tilix"},
    {"", "terminator"},
    {"", "alacritty"},
    {"", "kitty"},
    {"", "foot"},
    {"", "wezterm"},
};

QStringList Candidates(const QString& desktops)
{
    // The system's chosen terminal, then the current desktop's own, then the others, and last the plain one.
    QStringList programs{QStringLiteral("x-terminal-emulator")};
    const QStringList current = desktops.split(u':', Qt::SkipEmptyParts);
    for (const bool own : {true, false}) {
        for (const auto& [desktop, program] : DesktopTerminals) {
            const QString name = QString::fromLatin1(program);
            if (current.contains(QString::fromLatin1(desktop), Qt::CaseInsensitive) == own &&
                !programs.contains(name))
                programs << name;
        }
    }
    programs << QStringLiteral("xterm");
    return programs;
}

} // namespace

QString Open(const QString& folder, const QString& /*appArguments*/, const QString& /*shell*/)
{
    // Each is started with no arguments in the folder, so that its shell opens there; the folder is never part
    // of a command. A shell of its own would have no window here, so none is started.
    const QStringList programs = Candidates(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    QStringList failed;
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            continue;
        if (QProcess::startDetached(path, {}, folder))
            return {};
        failed << path;
    }
    if (!failed.isEmpty())
        return QStringLiteral("%1 could not be started").arg(failed.join(QStringLiteral(", ")));
    return QStringLiteral("no terminal application was found (looked for %1)")
        .arg(programs.join(QStringLiteral(", ")));
}

} // namespace VorleQuib::TerminalWindow
