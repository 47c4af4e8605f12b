#pragma once

#include "VorleQuib.Core/Terminal/TerminalSettings.h"

#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace VorleQuib {

enum class TerminalShellKind { PowerShell, Cmd, Other };

/// Whose rules of programs, paths and command lines apply.
enum class ShellSystem { Windows, Posix };

/// The view of the system that the shell rules see; tests hand in their own.
struct TerminalShellEnvironment {
    std::function<bool(const QString&)> FileExists;
    std::function<bool(const QString&)> DirectoryExists;
    std::function<std::optional<QString>(const QString&)> GetEnvironmentVariable;
    /// The user's profile folder.
    QString Home;
    ShellSystem System = ShellSystem::Windows;

    /// Bound to this computer.
    static const TerminalShellEnvironment& Current();
};

/// Keys compare without regard to case, as Windows compares variable names.
struct CaseInsensitiveLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};
using EnvironmentOverrides = std::map<QString, QString, CaseInsensitiveLess>;

/// Everything needed to start the shell.
struct TerminalLaunch {
    QString Executable;
    /// The whole command line, program included: what Windows is handed, and how the log shows a start.
    QString CommandLine;
    /// The program's arguments after its name, for systems that take a list.
    QStringList Arguments;
    QString WorkingDirectory;
    TerminalShellKind Kind = TerminalShellKind::Other;
    EnvironmentOverrides Overrides;

    QString Title() const;
    bool operator==(const TerminalLaunch&) const = default;
};

/// The rules that pick the shell, its folder, command line and environment. Pure: the system comes in through
/// TerminalShellEnvironment.
namespace TerminalShell {

QString Resolve(const TerminalSettings& settings, const TerminalShellEnvironment& environment);
QString ResolveStartDirectory(const TerminalSettings& settings, const TerminalShellEnvironment& environment);
TerminalLaunch Launch(const TerminalSettings& settings, const TerminalShellEnvironment& environment);

TerminalShellKind KindOf(const QString& path);
/// The file name without its folder and without ".exe".
QString DisplayName(const QString& path);
/// The home folder shown as "~".
QString AbbreviatePath(const QString& path, const QString& home);
/// One argument quoted by the rules of the Windows command-line parser.
QString Quote(const QString& text);
/// An existing file for a path, or for a program name looked up on PATH.
std::optional<QString> Find(const QString& name, const TerminalShellEnvironment& environment);
/// "~" and "%NAME%" references.
QString Expand(const QString& text, const TerminalShellEnvironment& environment);
QString Unquote(const QString& text);
QString TrimSeparators(const QString& path);
QString Join(const QStringList& parts, ShellSystem system = ShellSystem::Windows);
/// The built-in shells in the order they are tried; variables are read only as far as the walk gets.
std::vector<std::function<std::optional<QString>()>>
DefaultCandidates(const TerminalShellEnvironment& environment);

/// The arguments that open `folder` in the Windows terminal application. That program splits its command line
/// at ";" even inside quotes, so each one is escaped; without it a folder named "x; calc" would run a second
/// command.
QString TerminalAppArguments(const QString& folder);

/// The bash hook that reports the folder after every command, put before what the user already runs.
QString BashPromptCommand(const std::optional<QString>& existing);

/// The PowerShell prompt wrapper that reports the folder before the user's own prompt.
extern const QString PowerShellPromptWrapper;

} // namespace TerminalShell
} // namespace VorleQuib

namespace VorleQuib {
/// The rules of the system this program was built for.
ShellSystem ThisSystem();
} // namespace VorleQuib
