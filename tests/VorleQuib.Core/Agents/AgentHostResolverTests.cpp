/*
 * Checks how a chain of process records is turned into the agent's process, the application that
 * shows it, a usable console window and a session name. The resolver reaches the desktop through
 * the callbacks in AgentHostLookups, so Desktop can stand in for real windows with a map from
 * process id to window handle. Resolve picks the ids, and Window later turns the stored host back
 * into a handle. Session names come from small JSON files below a home folder.
 */
#include "VorleQuib.Core/Agents/AgentHostResolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace VorleQuib {
namespace {

/// A desktop where the listed processes have main windows, and window 77 is a console that is shown.
AgentHostLookups Desktop(std::map<std::int32_t, std::uintptr_t> windows, std::int32_t own = 60)
{
    AgentHostLookups lookups;
    // The map is captured by value because the callback outlives this function's parameter. A
    // process without an entry reports handle 0, meaning no main window.
    lookups.MainWindow = [windows](std::int32_t pid) {
        const auto found = windows.find(pid);
        return found == windows.end() ? std::uintptr_t(0) : found->second;
    };
    // Process 30 alone has a description, so the other cases must fall back to the process name
    // from the chain.
    lookups.DisplayName = [](std::int32_t pid) -> std::optional<QString> {
        if (pid == 30)
            return QStringLiteral("Windows Terminal");
        return std::nullopt;
    };
    lookups.IsWindowVisible = [](std::int64_t window) { return window == 77; };
    lookups.OwnProcessId = own;
    return lookups;
}

TEST(AgentHostResolver, WalksFromTheRelayToTheAgentAndTheApplicationThatShowsIt)
{
    // A chain entry holds a process id, its parent's id and a name, starting at the relay. In the
    // first case node (11) is taken as the Claude agent, and bash (12) is the application because
    // it is the first one above with a window, 500. The relay's window and that of process 60, the
    // program itself, are passed over without ending the walk. Explorer, a system id or a repeated
    // id does end it, so windows further up are not considered.
    const struct {
        const char* name;
        AgentAncestry chain;
        AgentKind kind;
        std::map<std::int32_t, std::uintptr_t> windows;
        std::optional<std::int32_t> agent;
        std::optional<std::int32_t> app;
        QString appName;
    } cases[] = {
        {"a shell in a console",
         {{10, 11, "Calvetra"}, {11, 12, "node"}, {12, 13, "bash"}, {13, 4, "xterm"}},
         AgentKind::Claude,
         {{12, 500}},
         11,
         12,
         "bash"},
        {"a terminal's own window, described",
         {{10, 11, "Calvetra"}, {11, 20, "claude"}, {20, 30, "pwsh"}, {30, 40, "WindowsTerminal"}},
         AgentKind::Claude,
         {{30, 900}},
         11,
         30,
         "Windows Terminal"},
        {"Codex by its own name",
         {{10, 11, "Calvetra"}, {11, 12, "codex-x86_64"}, {12, 13, "zsh"}},
         AgentKind::Codex,
         {{12, 5}},
         11,
         12,
         "zsh"},
        {"Claude's name is not Codex's",
         {{10, 11, "Calvetra"}, {11, 12, "node"}},
         AgentKind::Codex,
         {},
         std::nullopt,
         std::nullopt,
         ""},
        {"explorer ends the walk in any case",
         {{10, 11, "Calvetra"}, {11, 12, "claude"}, {12, 13, "EXPLORER"}, {13, 14, "app"}},
         AgentKind::Claude,
         {{13, 3}, {14, 4}},
         11,
         std::nullopt,
         ""},
        {"a loop of parents ends at the first repeat",
         {{10, 11, "Calvetra"}, {11, 10, "claude"}, {10, 11, "Calvetra"}},
         AgentKind::Claude,
         {},
         11,
         std::nullopt,
         ""},
        {"system ids end the walk",
         {{10, 4, "Calvetra"}, {4, 0, "System"}},
         AgentKind::Claude,
         {{4, 9}},
         std::nullopt,
         std::nullopt,
         ""},
        {"the program itself never hosts",
         {{10, 60, "Calvetra"}, {60, 61, "VorleQuib"}, {61, 3, "shell"}},
         AgentKind::Claude,
         {{60, 8}, {61, 9}},
         std::nullopt,
         61,
         "shell"},
        {"the relay's own window is passed",
         {{10, 11, "Calvetra"}, {11, 12, "claude"}, {12, 13, "bash"}},
         AgentKind::Claude,
         {{10, 8}, {12, 9}},
         11,
         12,
         "bash"},
    };
    for (const auto& c : cases) {
        // The console is 0 and the home path is empty, so neither a console window nor a session
        // file plays a part in these cases.
        const auto found = AgentHostResolver::Resolve(c.chain, 0, c.kind, QString(), Desktop(c.windows));
        EXPECT_EQ(found.Host.AgentPid, c.agent) << c.name;
        EXPECT_EQ(found.Host.AppPid, c.app) << c.name;
        EXPECT_EQ(found.Host.AppName.value_or(QString()), c.appName) << c.name;
    }
}

TEST(AgentHostResolver, KeepsOnlyAShownConsoleAndFallsBackToIt)
{
    // No process has a window here, which leaves the console as the sole candidate.
    const AgentHostLookups lookups = Desktop({});
    EXPECT_EQ(AgentHostResolver::Resolve({{10, 11, "Calvetra"}}, 77, AgentKind::Claude, {}, lookups)
                  .Host.ConsoleWindow,
              77);
    EXPECT_FALSE(AgentHostResolver::Resolve({{10, 11, "Calvetra"}}, 78, AgentKind::Claude, {}, lookups)
                     .Host.ConsoleWindow);
    EXPECT_EQ(AgentHostResolver::Window({.ConsoleWindow = 77}, lookups), 77u);
    EXPECT_EQ(AgentHostResolver::Window({.ConsoleWindow = 78}, lookups), 0u);
    // Both candidates are usable, and the application's main window 500 wins over the visible
    // console 77.
    EXPECT_EQ(AgentHostResolver::Window({.ConsoleWindow = 77, .AppPid = 12}, Desktop({{12, 500}})), 500u);
}

TEST(AgentHostResolver, ReadsTheNameTheUserGaveAClaudeSession)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath("sessions");
    // ASSERT_TRUE leaves just this lambda when it fails, not the whole test. The QFile closes at
    // the end of the call, so its bytes are on disk before a name is read.
    const auto write = [&](int pid, const QByteArray& text) {
        QFile file(home.filePath(QStringLiteral("sessions/%1.json").arg(pid)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(11, R"({"name":"Refactor the parser"})");
    write(12, R"({"name":"   "})");
    write(13, "not json");
    write(14, R"({"name":3})");
    EXPECT_EQ(AgentHostResolver::ClaudeSessionName(home.path(), 11), "Refactor the parser");
    // In order: a blank name, a file that does not parse, a name that is not a string, and no file
    // at all. Each yields no name rather than an error.
    for (const int pid : {12, 13, 14, 15})
        EXPECT_FALSE(AgentHostResolver::ClaudeSessionName(home.path(), pid)) << pid;

    // The file is looked up by the agent's process id found in the chain, 11, and not by the
    // relay's id 10.
    const AgentAncestry chain = {{10, 11, "Calvetra"}, {11, 12, "claude"}};
    EXPECT_EQ(AgentHostResolver::Resolve(chain, 0, AgentKind::Claude, home.path(), Desktop({})).SessionName,
              "Refactor the parser");
    // The agent is again process 11 and its session file still exists, so the Codex kind alone is
    // what keeps the name out.
    const AgentAncestry codex = {{10, 11, "Calvetra"}, {11, 12, "codex"}};
    EXPECT_FALSE(AgentHostResolver::Resolve(codex, 0, AgentKind::Codex, home.path(), Desktop({})).SessionName);
}

} // namespace
} // namespace VorleQuib
