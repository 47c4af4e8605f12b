/*
 * Tests how a terminal session is prepared: which shell is started, with what command line and
 * variables, and in which folder. The code under test asks for files, folders and variables
 * through an environment of functions, and a fake one lets Windows and Posix rules be checked on
 * any system. The last test uses the real environment, because the right to run a file can't be
 * faked this way. The text helpers for expanding, quoting and shortening paths are checked on
 * their own.
 */
#include "VorleQuib.Core/Terminal/TerminalShell.h"
#include "support/Support.h"

#include <QFile>

#include <set>

using namespace VorleQuib;
using namespace VorleQuib::TerminalShell;

namespace {

/// A computer of the test's own: these files and folders, these variables.
struct FakeSystem {
    // Matched by the exact string, so a path the code builds must agree in case and separators to
    // be found.
    std::set<QString> Files, Folders;
    std::map<QString, QString> Variables;
    QString Home = "C:\\Users\\Ann";
    ShellSystem System = ShellSystem::Windows;
    // Names in the order they were asked for. It is mutable because the lookup runs inside a const
    // method.
    mutable QStringList Read;

    // The functions hold this, so the FakeSystem must outlive the environment made from it, and
    // later changes to its files and variables show through.
    TerminalShellEnvironment Environment() const
    {
        return {.FileExists = [this](const QString& path) { return Files.contains(path); },
                .DirectoryExists = [this](const QString& path) { return Folders.contains(path); },
                .GetEnvironmentVariable = [this](const QString& name) -> std::optional<QString> {
                    // Noted before the search, so a variable that is not set counts as read too.
                    Read << name;
                    const auto found = Variables.find(name);
                    // A variable set to an empty string is found and differs from a missing one,
                    // which the expansion test relies on.
                    return found == Variables.end() ? std::nullopt : std::optional(found->second);
                },
                .Home = Home,
                .System = System};
    }
};

TerminalSettings Shell(const QString& path)
{
    TerminalSettings settings;
    settings.ShellPath = path;
    return settings;
}

} // namespace

TEST(TerminalShell, ResolvesTheChosenShellOrTheFirstBuiltInOne)
{
    FakeSystem system;
    system.Files = {"C:\\Tools\\nu.exe", "C:\\Git\\bin\\bash.exe", "C:\\PF\\PowerShell\\7\\pwsh.exe",
                    "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"};
    // PATH has a padded entry with a trailing backslash and an empty one. The blanks and the
    // separator must not end up in the path found for bash.
    system.Variables = {
        {"PATH", " C:\\Git\\bin\\ ;;C:\\Other"}, {"ProgramFiles", "C:\\PF"}, {"SystemRoot", "C:\\Windows"}};
    const auto environment = system.Environment();

    // Blanks and quotes around a pasted path are removed before the file is looked up.
    const TerminalLaunch nu = Launch(Shell("  \"C:\\Tools\\nu.exe\"  "), environment);
    EXPECT_EQ(nu.Executable, "C:\\Tools\\nu.exe");
    EXPECT_EQ(nu.Kind, TerminalShellKind::Other);
    EXPECT_EQ(nu.CommandLine, "C:\\Tools\\nu.exe");
    EXPECT_EQ(nu.Title(), "nu");

    EXPECT_EQ(Resolve(Shell("bash"), environment), "C:\\Git\\bin\\bash.exe");
    // Not on PATH: PowerShell 7 under ProgramFiles wins over Windows PowerShell.
    EXPECT_EQ(Resolve(Shell("pwsh.exe"), environment), "C:\\PF\\PowerShell\\7\\pwsh.exe");

    const TerminalLaunch pwsh = Launch({}, environment);
    EXPECT_EQ(pwsh.Kind, TerminalShellKind::PowerShell);
    // The prompt wrapper is quoted so that it reaches PowerShell as one argument.
    EXPECT_EQ(pwsh.CommandLine,
              "C:\\PF\\PowerShell\\7\\pwsh.exe -NoLogo -NoExit -Command " + Quote(PowerShellPromptWrapper));
    EXPECT_EQ(pwsh.Overrides.at("term"), "xterm-256color");
    EXPECT_EQ(pwsh.Overrides.at("COLORTERM"), "truecolor");
    EXPECT_EQ(pwsh.Overrides.at("TERM_PROGRAM"), "VorleQuib");

    // Variables are read only as far as the walk gets.
    system.Read.clear();
    // ProgramFiles already leads to pwsh.exe, so neither SystemRoot nor PATH is asked for.
    Resolve({}, environment);
    EXPECT_EQ(system.Read, QStringList{"ProgramFiles"});

    // Without any file or variable the walk ends at the plain name cmd.exe, which is left for the
    // system to find.
    const FakeSystem bare;
    const TerminalLaunch cmd = Launch({}, bare.Environment());
    EXPECT_EQ(cmd.Executable, "cmd.exe");
    EXPECT_EQ(cmd.Kind, TerminalShellKind::Cmd);
    // In a cmd prompt $E is ESC, $P the folder and $G ">". The first part reports the folder as an
    // OSC 9;9 sequence and the rest is the usual prompt. If the user has a PROMPT, it takes the
    // place of that rest.
    EXPECT_EQ(cmd.Overrides.at("PROMPT"), "$E]9;9;$P$E\\$P$G");
    FakeSystem prompted;
    prompted.Variables = {{"PROMPT", "$G "}};
    EXPECT_EQ(Launch({}, prompted.Environment()).Overrides.at("PROMPT"), "$E]9;9;$P$E\\$G ");
}

TEST(TerminalShell, ChoosesTheStartFolder)
{
    FakeSystem system;
    system.Folders = {"C:\\Users\\Ann\\Projects", "C:\\Data\\x"};
    system.Variables = {{"DATA", "C:\\Data"}};
    const auto environment = system.Environment();
    const auto start = [&](const QString& folder) {
        TerminalSettings settings;
        settings.StartDirectory = folder;
        return ResolveStartDirectory(settings, environment);
    };
    EXPECT_EQ(start("~\\Projects"), "C:\\Users\\Ann\\Projects");
    EXPECT_EQ(start("%DATA%\\x"), "C:\\Data\\x");
    // A missing folder falls back to the home folder, which is returned although it is not among
    // the known folders here.
    EXPECT_EQ(start("C:\\Missing"), "C:\\Users\\Ann");
    EXPECT_EQ(start(""), "C:\\Users\\Ann");
}

TEST(TerminalShell, ExpandsQuotesAndAbbreviatesByTheRules)
{
    FakeSystem system;
    system.Variables = {{"B", "bee"}, {"E", ""}};
    const auto environment = system.Environment();
    // An unknown name stays as written, and its closing percent sign may open the next name: in
    // "%A%B%" A is unknown, so "%A" stays and "%B%" becomes "bee". E is set but empty and
    // vanishes.
    const struct {
        QString in, out;
    } expansions[] = {{"~", "C:\\Users\\Ann"},
                      {"~/x", "C:\\Users\\Ann/x"},
                      {"~\\%B%", "C:\\Users\\Ann\\bee"},
                      {"%A%B%", "%Abee"},
                      {"%%", "%%"},
                      {"a%E%b", "ab"},
                      {"%B", "%B"}};
    for (const auto& [in, out] : expansions)
        EXPECT_EQ(Expand(in, environment), out) << in.toStdString();

    // An empty argument needs quotes or it would disappear. A backslash is doubled just before the
    // closing quote, which it would otherwise escape; inside the path it stays single.
    const struct {
        QString in, out;
    } quotes[] = {{"plain", "plain"},
                  {"", "\"\""},
                  {"a b", "\"a b\""},
                  {"say \"hi\"", "\"say \\\"hi\\\"\""},
                  {"C:\\My Dir\\", "\"C:\\My Dir\\\\\""},
                  {"C:\\a b\\c", "\"C:\\a b\\c\""}};
    for (const auto& [in, out] : quotes)
        EXPECT_EQ(Quote(in), out) << in.toStdString();

    EXPECT_EQ(AbbreviatePath("C:\\Users\\Ann\\src\\", "C:\\Users\\Ann"), "~\\src");
    // A shared beginning is not enough: the home folder must end at a separator or at the end of
    // the path.
    EXPECT_EQ(AbbreviatePath("C:\\Users\\Anna", "C:\\Users\\Ann"), "C:\\Users\\Anna");
    EXPECT_EQ(AbbreviatePath("c:\\users\\ann", "C:\\Users\\Ann"), "~");
    EXPECT_EQ(AbbreviatePath("/home/ann/sub", "/home/ann"), "~/sub");
    EXPECT_EQ(DisplayName("C:\\Windows\\System32\\CMD.EXE"), "CMD");
    EXPECT_EQ(KindOf("C:\\Windows\\System32\\CMD.EXE"), TerminalShellKind::Cmd);
    // The root keeps its separator, since "C:" alone means the current folder of that drive.
    EXPECT_EQ(TrimSeparators("C:\\"), "C:\\");
    EXPECT_EQ(Unquote("\""), "\"");
}

TEST(TerminalShell, EscapesSemicolonsForTheTerminalApplication)
{
    // The terminal application splits at ";" even inside quotes: a folder must not run a second command.
    EXPECT_EQ(TerminalAppArguments("C:\\x; calc"), "-d \"C:\\x\\; calc\"");
    // Nothing to escape and no blank, so the folder is passed without quotes.
    EXPECT_EQ(TerminalAppArguments("C:\\plain"), "-d C:\\plain");
}

TEST(TerminalShell, StartsThePosixShellWithTheFolderHook)
{
    FakeSystem system;
    system.System = ShellSystem::Posix;
    system.Home = "/home/ann";
    system.Files = {"/usr/bin/zsh", "/bin/bash", "/opt/fish/bin/fish"};
    system.Variables = {{"SHELL", "/bin/bash"}, {"PATH", "/usr/local/bin:/opt/fish/bin"}};
    auto environment = system.Environment();

    const TerminalLaunch bash = Launch({}, environment);
    EXPECT_EQ(bash.Executable, "/bin/bash");
    EXPECT_EQ(bash.Kind, TerminalShellKind::Other);
    EXPECT_EQ(bash.WorkingDirectory, "/home/ann");
    // The folder is an argument for %s and not part of the format, so a percent sign in its name
    // is printed as it is.
    EXPECT_EQ(bash.Overrides.at("PROMPT_COMMAND"), "printf '\\033]9;9;%s\\033\\\\' \"$PWD\"");
    EXPECT_EQ(Resolve(Shell("fish"), environment), "/opt/fish/bin/fish");
    // PROMPT_COMMAND is a bash feature, so zsh is started without it.
    EXPECT_FALSE(Launch(Shell("/usr/bin/zsh"), environment).Overrides.contains("PROMPT_COMMAND"));

    // The user's own command is kept and runs after the hook.
    system.Variables["PROMPT_COMMAND"] = "history -a";
    EXPECT_EQ(Launch({}, system.Environment()).Overrides.at("PROMPT_COMMAND"),
              "printf '\\033]9;9;%s\\033\\\\' \"$PWD\"; history -a");
    // With neither SHELL nor bash left, the result is /bin/sh, even though the fake system does
    // not list that file and still has zsh.
    system.Variables.erase("SHELL");
    system.Files.erase("/bin/bash");
    EXPECT_EQ(Resolve({}, system.Environment()), "/bin/sh");
}

TEST(TerminalShell, PassesOverAFileThatMayNotBeRunOnPosixSystems)
{
    const TerminalShellEnvironment& system = TerminalShellEnvironment::Current();
    if (system.System == ShellSystem::Windows)
        GTEST_SKIP() << "Windows runs a file by its name";
    const TempFolder folder;
    const QString text = folder.Write("notes.txt", "not a shell\n");
    const QString shell = folder.Write("shell", "#!/bin/sh\n");
    // Adds to the present permissions, because setPermissions replaces the whole set.
    QFile(shell).setPermissions(QFile(shell).permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(Resolve(Shell(shell), system), shell);
    // What is chosen instead depends on the machine, so the test just rules the text file out.
    EXPECT_NE(Resolve(Shell(text), system), text);
}
