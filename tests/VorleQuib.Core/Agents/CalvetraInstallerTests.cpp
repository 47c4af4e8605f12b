/*
 * Checks how the relay's hook entries are put into and taken out of the agents' JSON settings
 * files, and how the relay executable itself is installed. Each test that touches the disk works
 * in its own temporary home, so no real settings are read or changed. The common thread is that
 * content of others survives: foreign hooks, member order, number spelling, file permissions and
 * files that cannot be parsed. A backup holds the file as first found, and it must be written
 * before the settings are replaced.
 */
#include "VorleQuib.Core/Agents/CalvetraInstaller.h"

#include "VorleQuib.Core/Basics/Files.h"

#include "support/Support.h"

#include <QFile>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

using namespace VorleQuib;
using namespace VorleQuib::CalvetraInstaller;

namespace {

// Folder must stay declared before Paths, because members are initialised in that order and Paths
// is built from Folder.
struct Home {
    TempFolder Folder;
    CalvetraPaths Paths{Folder.Path(".claude"), Folder.Path(".codex"),
                        Folder.Path("data/VorleQuib/bin/Calvetra")};

    Json Config(AgentKind kind = AgentKind::Claude) const
    {
        QFile file(Paths.Config(kind));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return Json::Parse(file.readAll().toStdString());
    }
};

// Counts single hook commands, not the entries that group them, by looking for the marker in each
// command. A hook without a command counts as an empty string, and an event whose value is plain
// text, such as Custom below, adds nothing.
int OurEntries(const Json& config)
{
    int count = 0;
    for (const Json::Member& event : config["hooks"].Members())
        for (const Json& entry : event.Value.Items())
            for (const Json& hook : entry["hooks"].Items())
                count += hook["command"].AsString().value_or("").find(Marker) != std::string_view::npos;
    return count;
}

// The content is picked to show careless rewriting: a number spelled 30.0, members that are not in
// alphabetical order, a foreign hook under an event that is also used here, and an event that is
// not a list.
const char* Foreign = R"({
  "model": "opus",
  "cleanupPeriodDays": 30.0,
  "hooks": {
    "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "other-tool check"}]}],
    "Custom": "left alone"
  },
  "theme": "dark"
})";

} // namespace

TEST(CalvetraInstaller, AppendsItsEntriesAndTakesOnlyThemOutAgain)
{
    Home home;
    home.Folder.Write(".claude/settings.json", Foreign);
    Connect(AgentKind::Claude, home.Paths);
    // The second call must change nothing: no doubled entries, and no backup overwritten with the
    // already connected file.
    Connect(AgentKind::Claude, home.Paths);
    const Json connected = home.Config();
    EXPECT_EQ(OurEntries(connected), 8);
    EXPECT_EQ(connected["hooks"]["PreToolUse"].Items().size(), 2u);
    EXPECT_EQ(connected["hooks"]["PreToolUse"].Items()[0]["matcher"].AsString(), "Bash");
    // The path stands in quotes inside the command, so a folder name with a space does not split
    // it.
    EXPECT_EQ(connected["hooks"]["PermissionRequest"].Items()[0].Write({.EscapesAll = false}),
              R"({"hooks":[{"type":"command","command":"\")" + home.Paths.HookExecutable.toStdString() +
                  R"(\" claude","timeout":86400}],"matcher":"*"})");
    EXPECT_TRUE(IsConnected(AgentKind::Claude, home.Paths));
    // The file as it was first found stays in the backup.
    EXPECT_EQ(home.Folder.Read(".claude/settings.json.vorlequib-backup"), QByteArray(Foreign));

    Disconnect(AgentKind::Claude, home.Paths);
    EXPECT_FALSE(IsConnected(AgentKind::Claude, home.Paths));
    const QByteArray restored = home.Folder.Read(".claude/settings.json");
    EXPECT_EQ(Json::Parse(restored.toStdString()), Json::Parse(Foreign));
    // Comparing parsed values might not tell 30.0 from 30, so the written text is searched as
    // well.
    EXPECT_TRUE(restored.contains("30.0"));
    QStringList order;
    const Json parsed = Json::Parse(restored.toStdString());
    for (const Json::Member& member : parsed.Members())
        order << QString::fromStdString(member.Name);
    EXPECT_EQ(order, (QStringList{"model", "cleanupPeriodDays", "hooks", "theme"}));
    EXPECT_EQ(home.Folder.Read(".claude/settings.json.vorlequib-backup"), QByteArray(Foreign));
}

#ifndef _WIN32
TEST(CalvetraInstaller, KeepsTheBackupAsPrivateAsTheFile)
{
    Home home;
    home.Folder.Write(".claude/settings.json", Foreign);
    const QString config = home.Folder.Path(".claude/settings.json");
    // The file is narrowed before connecting, so that a backup or a rewritten file created with
    // wider default permissions would show.
    ASSERT_TRUE(QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner));
    Connect(AgentKind::Claude, home.Paths);
    const auto othersMay = [](const QString& file) {
        return QFile::permissions(file) &
               (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    };
    EXPECT_TRUE(QFile::permissions(config + ".vorlequib-backup") & QFile::ReadOwner);
    EXPECT_FALSE(othersMay(config + ".vorlequib-backup"));
    EXPECT_FALSE(othersMay(config));
}

// A write that stops halfway, as on a full disk or at a crash: a file size limit below the file's length.
TEST(CalvetraInstaller, WritesTheBackupWholeOrNotAtAll)
{
    Home home;
    home.Folder.Write(".claude/settings.json", Foreign);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
    // raise it again afterwards.
    const rlimit small{.rlim_cur = 64, .rlim_max = limit.rlim_max};
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // can be reported as a FileError.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(Connect(AgentKind::Claude, home.Paths), FileError);
    // The limit and the signal handling belong to the whole process, so both are put back before
    // anything else is written.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, ignored);
    EXPECT_EQ(home.Folder.Read(".claude/settings.json"), QByteArray(Foreign));
    EXPECT_FALSE(QFile::exists(home.Paths.Config(AgentKind::Claude) + ".vorlequib-backup"));

    Connect(AgentKind::Claude, home.Paths);
    EXPECT_EQ(home.Folder.Read(".claude/settings.json.vorlequib-backup"), QByteArray(Foreign));
}
#endif

TEST(CalvetraInstaller, CreatesAMissingFileWithoutABackupAndGivesCodexSixEntries)
{
    Home home;
    Connect(AgentKind::Codex, home.Paths);
    const Json config = home.Config(AgentKind::Codex);
    EXPECT_EQ(config.Members().size(), 1u);
    EXPECT_EQ(OurEntries(config), 6);
    // Codex entries carry no matcher, unlike those written for Claude.
    for (const Json::Member& event : config["hooks"].Members())
        EXPECT_FALSE(event.Value.Items()[0].Find("matcher")) << event.Name;
    EXPECT_FALSE(QFile::exists(home.Paths.Config(AgentKind::Codex) + ".vorlequib-backup"));
}

TEST(CalvetraInstaller, LeavesAFileThatIsNotAJsonObjectUntouched)
{
    Home home;
    // A trailing comma, a lone byte-order mark, an array and a comment are all refused. The array
    // is valid JSON, but it has no members to hold the hooks.
    for (const QByteArray& bytes : {QByteArray("{\"a\": 1,}"), QByteArray("\xEF\xBB\xBF"), QByteArray("[1]"),
                                    QByteArray("// note\n{}")}) {
        home.Folder.Write(".claude/settings.json", bytes);
        try {
            Connect(AgentKind::Claude, home.Paths);
            // Reached only if connecting did not throw.
            ADD_FAILURE() << bytes.toStdString();
        } catch (const CalvetraInstallException& error) {
            EXPECT_EQ(error.Path, home.Paths.Config(AgentKind::Claude));
            EXPECT_TRUE(
                QString(error.what()).endsWith("isn't valid JSON, so VorleQuib Pro left it untouched."));
        }
        EXPECT_EQ(home.Folder.Read(".claude/settings.json"), bytes);
        EXPECT_FALSE(QFile::exists(home.Paths.Config(AgentKind::Claude) + ".vorlequib-backup"));
    }
    // Blank lines count as empty, and a byte-order mark is read past and not written back.
    home.Folder.Write(".claude/settings.json", "\n \r\n\t");
    Connect(AgentKind::Claude, home.Paths);
    EXPECT_FALSE(QFile::exists(home.Paths.Config(AgentKind::Claude) + ".vorlequib-backup"));
    home.Folder.Write(".codex/hooks.json", "\xEF\xBB\xBF{\"x\":1}");
    Connect(AgentKind::Codex, home.Paths);
    EXPECT_FALSE(home.Folder.Read(".codex/hooks.json").startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(home.Config(AgentKind::Codex)["x"].AsInteger(), 1);
}

TEST(CalvetraInstaller, RecognisesOnlyItsOwnCommands)
{
    // The first entry loses one hook and keeps the other, and the third goes entirely because its
    // only hook was ours. The lower-case path does not match, since letter case counts, and the
    // stray 5 stays where it is.
    const Json config = Json::Parse(R"({"hooks":{"Stop":[
        {"matcher":"m","hooks":[{"command":"\"C:/Users/u/AppData/Local/VorleQuib/bin/Calvetra.exe\" claude"},
                                {"command":"keep"}]},
        {"hooks":[{"command":"/x/vorlequib/bin/calvetra claude"}]},
        {"hooks":[{"command":"/x/VorleQuib/bin/Calvetra codex"}]}, 5]}})");
    EXPECT_EQ(
        RemovingOurs(config).Write(),
        R"({"hooks":{"Stop":[{"matcher":"m","hooks":[{"command":"keep"}]},{"hooks":[{"command":"/x/vorlequib/bin/calvetra claude"}]},5]}})");
    // Backslashes become forward slashes, the form in which the commands above are recognised.
    EXPECT_EQ(Command(AgentKind::Claude, "C:\\Users\\u\\VorleQuib\\bin\\Calvetra.exe"),
              "\"C:/Users/u/VorleQuib/bin/Calvetra.exe\" claude");
    // Removal climbs upwards: the emptied entry, then its event, then hooks itself disappear,
    // leaving an empty object.
    EXPECT_EQ(
        RemovingOurs(Json::Parse(R"({"hooks":{"Stop":[{"hooks":[{"command":"a/VorleQuib/bin/Calvetra"}]}]}})"))
            .Write(),
        "{}");
}

TEST(CalvetraInstaller, KeepsAWorkingRelayWhenTheCopyFails)
{
    Home home;
    const QString source = home.Folder.Write("app/Calvetra", "new relay");
    const QString target = home.Paths.HookExecutable;
    EXPECT_TRUE(InstallHookExecutable(source, target));
    EXPECT_EQ(home.Folder.Read("data/VorleQuib/bin/Calvetra"), "new relay");
    // Installing the same content again also reports success.
    EXPECT_TRUE(InstallHookExecutable(source, target));

    home.Folder.Write("app/Calvetra", "newer relay");
    EXPECT_TRUE(InstallHookExecutable(source, target));
    EXPECT_EQ(home.Folder.Read("data/VorleQuib/bin/Calvetra"), "newer relay");
    // No set-aside copy of the former relay may remain after a replacement.
    EXPECT_FALSE(QFile::exists(target + ".old"));

    // A source that cannot be copied leaves the relay that the hooks name where it was.
    EXPECT_FALSE(InstallHookExecutable(home.Folder.Path("app/missing"), target));
    EXPECT_EQ(home.Folder.Read("data/VorleQuib/bin/Calvetra"), "newer relay");
}

TEST(CalvetraInstaller, SyncConnectsOnlyInstalledAgentsThatLackTheHook)
{
    Home home;
    // Writing this file also creates the .claude folder, while nothing of Codex exists yet, so
    // Codex is passed over. Claude is named twice below to show that a repeat does no harm.
    home.Folder.Write(".claude/settings.json", "{}");
    SyncInstalledHooks({AgentKind::Claude, AgentKind::Codex, AgentKind::Claude}, home.Paths);
    EXPECT_TRUE(IsConnected(AgentKind::Claude, home.Paths));
    EXPECT_FALSE(QFile::exists(home.Paths.Config(AgentKind::Codex)));
    home.Folder.Write(".codex/hooks.json", "not json");
    const LogCapture log;
    // Connecting directly throws on such a file. Here the failure goes to the log, so the call
    // returns normally and the file keeps its content.
    SyncInstalledHooks({AgentKind::Codex}, home.Paths);
    EXPECT_EQ(home.Folder.Read(".codex/hooks.json"), "not json");
    EXPECT_TRUE(log.Contains("agents: the hooks of Codex were not written again: "))
        << log.Lines().join('\n').toStdString();
}
