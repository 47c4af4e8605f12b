#include "VorleQuib.Core/Terminal/TerminalShell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace VorleQuib::TerminalShell {

const QString PowerShellPromptWrapper = QStringLiteral(
    "$global:__qvPrompt = $function:prompt; function global:prompt { $l = "
    "$executionContext.SessionState.Path.CurrentLocation; if ($l.Provider.Name -eq 'FileSystem') { $e = "
    "[string][char]27; [Console]::Write($e + ']9;9;' + $l.ProviderPath + $e + '\\') }; & $global:__qvPrompt }");

namespace {

bool IsSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

std::optional<QString> Variable(const TerminalShellEnvironment& environment, const QString& name)
{
    auto value = environment.GetEnvironmentVariable ? environment.GetEnvironmentVariable(name) : std::nullopt;
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

bool FileExists(const TerminalShellEnvironment& environment, const QString& path)
{
    return environment.FileExists && environment.FileExists(path);
}

} // namespace

QString Unquote(const QString& text)
{
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.mid(1, text.size() - 2);
    return text;
}

QString TrimSeparators(const QString& path)
{
    if (path.size() < 4)
        return path;
    qsizetype end = path.size();
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    return path.left(end);
}

QString Join(const QStringList& parts, ShellSystem system)
{
    if (parts.isEmpty())
        return {};
    QString first = parts.front();
    while (!first.isEmpty() && IsSeparator(first.back()))
        first.chop(1);
    QStringList all = parts;
    all.front() = first;
    return all.join(system == ShellSystem::Windows ? u'\\' : u'/');
}

static QString ExpandVariables(const QString& text, const TerminalShellEnvironment& environment);

QString Expand(const QString& text, const TerminalShellEnvironment& environment)
{
    if (text == u"~")
        return environment.Home;
    // The variables after the home folder are expanded too; the home folder itself is taken as it is.
    if (text.startsWith(u"~\\") || text.startsWith(u"~/"))
        return TrimSeparators(environment.Home) + ExpandVariables(text.mid(1), environment);
    return ExpandVariables(text, environment);
}

static QString ExpandVariables(const QString& text, const TerminalShellEnvironment& environment)
{
    QString result = text;
    qsizetype start = result.indexOf(u'%');
    while (start >= 0) {
        const qsizetype end = result.indexOf(u'%', start + 1);
        if (end < 0)
            break;
        const QString name = result.mid(start + 1, end - start - 1);
        const auto value = !name.isEmpty() && environment.GetEnvironmentVariable
                               ? environment.GetEnvironmentVariable(name)
                               : std::nullopt;
        if (value) {
            result.replace(start, end - start + 1, *value);
            start = result.indexOf(u'%', start + value->size());
        } else {
            start = end;
        }
    }
    return result;
}

std::optional<QString> Find(const QString& name, const TerminalShellEnvironment& environment)
{
    if (name.contains(u'\\') || name.contains(u'/'))
        return FileExists(environment, name) ? std::optional(name) : std::nullopt;
    const bool windows = environment.System == ShellSystem::Windows;
    QString file = name;
    if (windows && !file.contains(u'.'))
        file += QStringLiteral(".exe");
    const QString path = environment.GetEnvironmentVariable
                             ? environment.GetEnvironmentVariable(QStringLiteral("PATH")).value_or(QString())
                             : QString();
    for (QString entry : path.split(windows ? u';' : u':', Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.isEmpty())
            continue;
        const QString joined = Join({Unquote(entry), file}, environment.System);
        if (FileExists(environment, joined))
            return joined;
    }
    return std::nullopt;
}

std::vector<std::function<std::optional<QString>()>>
DefaultCandidates(const TerminalShellEnvironment& environment)
{
    const auto fromVariable = [&environment](const char* variable, QStringList rest) {
        return [&environment, variable, rest]() -> std::optional<QString> {
            const auto value = Variable(environment, QString::fromLatin1(variable));
            if (!value)
                return std::nullopt;
            return Join(QStringList{*value} + rest, environment.System);
        };
    };
    const auto bare = [](const char* name) {
        return [name]() -> std::optional<QString> { return QString::fromLatin1(name); };
    };
    if (environment.System == ShellSystem::Posix) {
        return {[&environment]() { return Variable(environment, QStringLiteral("SHELL")); }, bare("/bin/bash"),
                bare("/bin/sh")};
    }
    return {
        fromVariable("ProgramFiles", {"PowerShell", "7", "pwsh.exe"}),
        fromVariable("LOCALAPPDATA", {"Microsoft", "WindowsApps", "pwsh.exe"}),
        bare("pwsh.exe"),
        fromVariable("SystemRoot", {"System32", "WindowsPowerShell", "v1.0", "powershell.exe"}),
        bare("powershell.exe"),
        [&environment]() { return Variable(environment, QStringLiteral("ComSpec")); },
        fromVariable("SystemRoot", {"System32", "cmd.exe"}),
    };
}

QString Resolve(const TerminalSettings& settings, const TerminalShellEnvironment& environment)
{
    const QString chosen = Unquote(settings.ShellPath.trimmed());
    if (!chosen.isEmpty())
        if (auto found = Find(Expand(chosen, environment), environment))
            return *found;
    for (const auto& candidate : DefaultCandidates(environment)) {
        if (const auto name = candidate())
            if (auto found = Find(*name, environment))
                return *found;
    }
    return environment.System == ShellSystem::Windows ? QStringLiteral("cmd.exe") : QStringLiteral("/bin/sh");
}

QString ResolveStartDirectory(const TerminalSettings& settings, const TerminalShellEnvironment& environment)
{
    const QString folder = Expand(Unquote(settings.StartDirectory.trimmed()), environment);
    if (!folder.isEmpty() && environment.DirectoryExists && environment.DirectoryExists(folder))
        return folder;
    return environment.Home;
}

QString DisplayName(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    QString name = path.mid(slash + 1);
    if (name.size() > 3 && name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

TerminalShellKind KindOf(const QString& path)
{
    const QString name = DisplayName(path).toLower();
    if (name == u"pwsh" || name == u"powershell")
        return TerminalShellKind::PowerShell;
    if (name == u"cmd")
        return TerminalShellKind::Cmd;
    return TerminalShellKind::Other;
}

QString AbbreviatePath(const QString& path, const QString& home)
{
    const QString trimmedPath = TrimSeparators(path);
    const QString trimmedHome = TrimSeparators(home);
    if (trimmedHome.isEmpty())
        return path;
    if (trimmedPath.compare(trimmedHome, Qt::CaseInsensitive) == 0)
        return QStringLiteral("~");
    if (trimmedHome.size() < trimmedPath.size() && trimmedPath.startsWith(trimmedHome, Qt::CaseInsensitive) &&
        IsSeparator(trimmedPath[trimmedHome.size()]))
        return u'~' + trimmedPath.mid(trimmedHome.size());
    return path;
}

QString Quote(const QString& text)
{
    if (!text.isEmpty() && !text.contains(u' ') && !text.contains(u'\t') && !text.contains(u'"'))
        return text;
    QString result = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : text) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        result += QString(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        result += c;
        backslashes = 0;
    }
    result += QString(backslashes * 2, u'\\');
    result += u'"';
    return result;
}

QString TerminalAppArguments(const QString& folder)
{
    QString escaped = folder;
    escaped.replace(u';', QStringLiteral("\\;"));
    return QStringLiteral("-d ") + Quote(escaped);
}

QString BashPromptCommand(const std::optional<QString>& existing)
{
    QString hook = QStringLiteral("printf '\\033]9;9;%s\\033\\\\' \"$PWD\"");
    if (existing && !existing->trimmed().isEmpty())
        hook += QStringLiteral("; ") + *existing;
    return hook;
}

TerminalLaunch Launch(const TerminalSettings& settings, const TerminalShellEnvironment& environment)
{
    TerminalLaunch launch;
    launch.Executable = Resolve(settings, environment);
    launch.Kind = KindOf(launch.Executable);
    launch.Overrides = {{QStringLiteral("TERM"), QStringLiteral("xterm-256color")},
                        {QStringLiteral("COLORTERM"), QStringLiteral("truecolor")},
                        {QStringLiteral("TERM_PROGRAM"), QStringLiteral("VorleQuib")}};
    if (environment.System == ShellSystem::Windows) {
        QString arguments;
        if (launch.Kind == TerminalShellKind::PowerShell) {
            launch.Arguments = {QStringLiteral("-NoLogo"), QStringLiteral("-NoExit"),
                                QStringLiteral("-Command"), PowerShellPromptWrapper};
            arguments = QStringLiteral(" -NoLogo -NoExit -Command ") + Quote(PowerShellPromptWrapper);
        }
        if (launch.Kind == TerminalShellKind::Cmd) {
            const auto prompt = Variable(environment, QStringLiteral("PROMPT"));
            launch.Overrides[QStringLiteral("PROMPT")] =
                QStringLiteral("$E]9;9;$P$E\\") + prompt.value_or(QStringLiteral("$P$G"));
        }
        launch.CommandLine = Quote(launch.Executable) + arguments;
    } else {
        if (DisplayName(launch.Executable) == u"bash")
            launch.Overrides[QStringLiteral("PROMPT_COMMAND")] =
                BashPromptCommand(environment.GetEnvironmentVariable
                                      ? environment.GetEnvironmentVariable(QStringLiteral("PROMPT_COMMAND"))
                                      : std::nullopt);
        launch.CommandLine = Quote(launch.Executable);
    }
    launch.WorkingDirectory = ResolveStartDirectory(settings, environment);
    return launch;
}

} // namespace VorleQuib::TerminalShell

namespace VorleQuib {

QString TerminalLaunch::Title() const
{
    return TerminalShell::DisplayName(Executable);
}

const TerminalShellEnvironment& TerminalShellEnvironment::Current()
{
    static const TerminalShellEnvironment current{
        // On POSIX systems only a file that may be run can start: another one is passed over for the next
        // candidate.
        .FileExists =
            [](const QString& path) {
                const QFileInfo file(path);
                return file.isFile() && (ThisSystem() == ShellSystem::Windows || file.isExecutable());
            },
        .DirectoryExists = [](const QString& path) { return QFileInfo(path).isDir(); },
        .GetEnvironmentVariable = [](const QString& name) -> std::optional<QString> {
            const QByteArray key = name.toLocal8Bit();
            if (!qEnvironmentVariableIsSet(key.constData()))
                return std::nullopt;
            return qEnvironmentVariable(key.constData());
        },
        .Home = QDir::toNativeSeparators(QDir::homePath()),
        .System = ThisSystem(),
    };
    return current;
}

} // namespace VorleQuib
