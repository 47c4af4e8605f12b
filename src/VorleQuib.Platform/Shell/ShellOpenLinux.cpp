/*
 * Sorts a target into settings page, link, program or existing file, in that order, and starts the
 * matching desktop program detached. Settings pages and the system monitor go through
 * StartDesktopProgram, links and documents through OpenWithHandler, and all of these end in
 * StartDetached. A link is first checked by HasHandler, which keeps one index of desktop entries
 * for the life of the process. An empty result means success throughout, except in HasHandler and
 * FindProgram.
 */
#include "VorleQuib.Platform/Shell/ShellOpen.h"

#include "VorleQuib.Platform/Shell/SchemeHandlers.h"
#include "VorleQuib.Platform/Shell/SettingsPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace VorleQuib::ShellOpen {

namespace {

std::optional<QString> StartDetached(const QString& program, const QStringList& arguments,
                                     const std::optional<QString>& folder = std::nullopt)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (folder)
        process.setWorkingDirectory(*folder);
    // Without these the started program would inherit this process's standard streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
    return std::nullopt;
}

// Emptiness changes its meaning here: an empty command is the failure, reported with the missing
// text, while an empty result is success.
std::optional<QString> StartDesktopProgram(const std::optional<SettingsPages::DesktopCommand>& command,
                                           const QString& missing)
{
    if (!command)
        return missing;
    // Arguments go to the program as they are, through no shell.
    return StartDetached(command->Program, command->Arguments);
}

QString FindProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

/// xdg-open starts even for a scheme that nothing handles, and fails only later; ask the desktop's association
/// files and caches first, which are read at once where asking xdg-mime would wait for a program. Where they
/// name nothing, the programs' own entries answer from a reading on the pool, as reading all of them could keep
/// the UI thread waiting.
bool HasHandler(const QString& scheme)
{
    if (scheme == u"http" || scheme == u"https" || scheme == u"file")
        return true;
    // A variable that is set but empty counts as unset and takes the fallback.
    const auto list = [](const char* name, const QString& fallback) {
        const QString value = qEnvironmentVariable(name);
        return (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
    };
    const QString home = QDir::homePath();
    const auto single = [&](const char* name, const QString& fallback) {
        const QString value = qEnvironmentVariable(name);
        return value.isEmpty() ? home + fallback : value;
    };
    const SchemeHandlers::Folders folders{
        .ConfigHome = single("XDG_CONFIG_HOME", "/.config"),
        .ConfigDirs = list("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")),
        .DataHome = single("XDG_DATA_HOME", "/.local/share"),
        .DataDirs = list("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")),
        .Desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts),
    };
    // For "mailto" this is "x-scheme-handler/mailto"; the comparison in Names minds case, so the
    // scheme must come in lower case.
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    // A file that cannot be opened reads as empty text, which names nothing, so the search moves
    // on to the next.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    for (const QString& path : SchemeHandlers::Files(folders))
        if (SchemeHandlers::Names(read(path), type))
            return true;
    // Static, so that a finished reading is there for later calls; it keeps the folders of the
    // first call that gets here. That first call answers false, as its reading has only just
    // started.
    static SchemeHandlers::EntryIndex entries(SchemeHandlers::ApplicationFolders(folders));
    return entries.Lists(type);
}

std::optional<QString> OpenWithHandler(const QString& target)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QStringLiteral("xdg-open is not installed");
    return StartDetached(opener, {target});
}

} // namespace

std::optional<QString> Open(const ShellTarget& target)
{
    const QString file = target.File.trimmed();
    if (file.isEmpty())
        return QStringLiteral("nothing to open");
    // Must come before the link check: "ms-settings:" parses as a scheme too, and would be looked
    // up among the registered handlers.
    if (SettingsPages::IsSettingsPage(file))
        return StartDesktopProgram(SettingsPages::DesktopSettingsCommand(file, FindProgram),
                                   QStringLiteral("no settings program is installed for %1").arg(file));

    const QFileInfo info(file);
    if (!file.startsWith(u'/') && !file.startsWith(u'.')) {
        const QUrl url(file, QUrl::StrictMode);
        // A scheme of one letter is taken for a drive, so "c:/x" goes on as a file name, as does
        // "notes.txt", which has no scheme.
        if (url.isValid() && url.scheme().size() > 1) {
            if (!HasHandler(url.scheme().toLower()))
                return QStringLiteral("no application is registered for %1:").arg(url.scheme());
            return OpenWithHandler(file);
        }
    }

    // A program runs directly with its arguments split as a shell would, but without one: nothing in them
    // is expanded or run.
    QString program;
    // A folder usually carries the executable bit as well, hence isFile. A bare name such as
    // "htop" is looked up in PATH when no executable file of that name lies in the current folder.
    if (info.isFile() && info.isExecutable())
        program = info.absoluteFilePath();
    else if (!file.contains(u'/'))
        program = QStandardPaths::findExecutable(file);
    if (!program.isEmpty()) {
        // A working folder that does not exist is dropped, since starting in it would fail.
        const std::optional<QString> folder = target.WorkingFolder && QFileInfo(*target.WorkingFolder).isDir()
                                                  ? target.WorkingFolder
                                                  : std::nullopt;
        // The text -n "my file" becomes two arguments, -n and my file.
        return StartDetached(program, QProcess::splitCommand(target.Arguments), folder);
    }
    // Folders and files that are not executable end up here; the absolute path starts with a
    // slash, so xdg-open cannot take a name like "-x" for an option.
    if (info.exists())
        return OpenWithHandler(info.absoluteFilePath());
    return QStringLiteral("The system cannot find the file %1.").arg(file);
}

std::optional<QString> OpenTaskManager()
{
    return StartDesktopProgram(SettingsPages::DesktopTaskManager(FindProgram),
                               QStringLiteral("no system monitor is installed"));
}

} // namespace VorleQuib::ShellOpen
