// The coding agents as a user meets them: an agent connected from the settings window over a configuration that
// holds hooks of its own, and the installed relay run as the agent runs it, with prompts, tools, a permission
// request and a question that the pill and the workspace answer. Only the throw-away home and made-up sessions
// are used.

#include "AgentRelay.h"
#include "support/Journey.h"
#include "support/OpusencNote.h"
#include "support/PanelJourney.h"
#include "support/SeededData.h"

#include "VorleQuib.Core/Json/Json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <optional>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

const QByteArray ForeignSettings = R"({
  "theme": "dark",
  "hooks": {
    "PreToolUse": [
      {"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/local/bin/audit-tool --strict"}]}
    ]
  },
  "model": "opus"
}
)";

/// Clicks an element, coming from just beside it, as a hand does.
void ClickOn(Journey& journey, const AccessibleElement& element)
{
    journey.MoveTo(element.Centre() + QPoint(-3, 0));
    journey.Click(element.Centre());
}

/// Output of a command of the desktop, trimmed.
QString Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The sound server's announcements of new playback streams, heard from the moment it is made: the alert's
/// sound is short, and a busy desktop can take longer than it plays to bring up the card that raises it.
class NewStreams {
public:
    NewStreams()
    {
        events_.start("pactl", {"subscribe"});
        events_.waitForStarted(10000);
    }
    ~NewStreams()
    {
        events_.kill();
        events_.waitForFinished(2000);
    }

    bool Heard()
    {
        events_.waitForReadyRead(100);
        heard_ += events_.readAllStandardOutput();
        return heard_.contains("'new' on sink-input");
    }

private:
    QProcess events_;
    QByteArray heard_;
};

} // namespace

TEST(Agents, ConnectsClaudeBesideItsOwnHooksAndDisconnectsLeavingThemInOrder)
{
    WriteFile(ClaudeFolder() + "/settings.json", ForeignSettings);
    Journey journey(AgentOptions({"--settings:Agents"}));
    journey.Get("Connect Claude Code");
    journey.Screenshot("pane-before");
    ConnectClaude(journey);
    const QByteArray connected = ReadFile(ClaudeFolder() + "/settings.json");
    EXPECT_EQ(connected.count("VorleQuib/bin/Calvetra"), 8) << connected.toStdString();
    EXPECT_TRUE(connected.contains("/usr/local/bin/audit-tool --strict"));
    EXPECT_LT(connected.indexOf("\"theme\""), connected.indexOf("\"model\""));
    const QStringList backups = QDir(ClaudeFolder()).entryList({"settings.json.*"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1) << backups.join(", ").toStdString();
    EXPECT_EQ(ReadFile(ClaudeFolder() + "/" + backups.front()), ForeignSettings);
    journey.Get("Disconnect Claude Code");
    journey.Screenshot("pane-connected");

    journey.Click("Disconnect Claude Code");
    ASSERT_TRUE(
        journey.WaitFor([&] { return !ReadFile(ClaudeFolder() + "/settings.json").contains("Calvetra"); }));
    const Json after = Json::Parse(ReadFile(ClaudeFolder() + "/settings.json").toStdString());
    const Json before = Json::Parse(ForeignSettings.toStdString());
    EXPECT_EQ(after.Write(), before.Write());
    journey.Get("Connect Claude Code");
}

TEST(Agents, FollowsATurnFromTheRelayAndAnswersARequestAndAQuestion)
{
    WriteFile(ClaudeFolder() + "/settings.json", "{}\n");
    WriteFile(
        QDir::homePath() + "/shop/transcript.jsonl",
        R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"The shop builds again."}]}})"
        "\n");
    Journey journey(AgentOptions({"--settings:Agents"}));
    ConnectClaude(journey);
    // Each alert plays the desktop's notification sound, here from a sound theme of the user's own.
    std::optional<AccessibleElement> playSound;
    journey.WaitFor([&] {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == "Play a sound" && element.Role == "check box" && !element.Bounds.isEmpty())
                playSound = element;
        return playSound.has_value();
    });
    ASSERT_TRUE(playSound) << LogOf(journey);
    ClickOn(journey, *playSound);
    EXPECT_TRUE(journey.WaitFor([&] {
        static const QRegularExpression on(R"("playsSound"\s*:\s*true)");
        return on.match(QString::fromUtf8(ReadFile(journey.DataFolder() + "/settings.json"))).hasMatch();
    })) << LogOf(journey);
    const QString sounds = QFileInfo(journey.DataFolder()).path() + "/sounds/freedesktop";
    WriteFile(sounds + "/index.theme", "[Sound Theme]\nName=Default\nDirectories=stereo\n");
    WriteFile(sounds + "/stereo/message-new-instant.oga", Testing::OpusencNote());
    const QString transcript =
        QStringLiteral(R"("transcript_path":"%1")").arg(InEvent(QDir::homePath() + "/shop/transcript.jsonl"));

    // A prompt and a running tool: the working activity spins in the pill.
    EXPECT_EQ(Relay(journey, Event("UserPromptSubmit", R"("prompt":"Fix the build",)" + transcript)).Output(),
              "");
    EXPECT_EQ(
        Relay(journey, Event("PreToolUse",
                             R"("tool_name":"Bash","tool_use_id":"t1","tool_input":{"command":"make all"})"))
            .Output(),
        "");
    journey.Get("Agents working");
    journey.Screenshot("working");
    EXPECT_EQ(Relay(journey, Event("PostToolUse",
                                   R"("tool_name":"Bash","tool_use_id":"t1","tool_response":{"stdout":"ok"})"))
                  .Output(),
              "");

    // The turn ends: a card shows the transcript's last line for a few seconds.
    EXPECT_EQ(Relay(journey, Event("Stop", transcript)).Output(), "");
    const auto finished = journey.Find("The shop builds again.", 10s);
    journey.Screenshot("finished");
    EXPECT_TRUE(finished) << LogOf(journey);
    EXPECT_TRUE(journey.WaitUntilGone("The shop builds again.", 10s));
    EXPECT_TRUE(journey.WaitFor(
        [&] { return ReadFile(journey.DataFolder() + "/settings.json").contains(R"("hooksVerified")"); }));

    // A permission request blocks the relay until Allow, which needs the card shown for half a second. The
    // sound server shows the sound's stream while it plays; Windows programs under Wine cannot list them.
    std::optional<NewStreams> streams;
    if (!Journey::UnderWine())
        streams.emplace();
    Relay request(
        journey,
        Event("PermissionRequest",
              R"("tool_name":"Bash","tool_input":{"command":"rm -rf build","description":"Clean the build"})"));
    const AccessibleElement allow = journey.Get("Allow");
    journey.Screenshot("permission-shown");
    if (streams) {
        EXPECT_TRUE(journey.WaitFor([&] { return streams->Heard(); })) << LogOf(journey);
    }
    ClickOn(journey, allow);
    journey.Screenshot("permission");
    EXPECT_TRUE(request.Running()) << LogOf(journey);
    journey.WaitFor([] { return false; }, 0.6s);
    ClickOn(journey, allow);
    if (!journey.WaitFor([&] { return !request.Running(); }))
        FAIL() << "the relay still waits: " << LogOf(journey);
    const QByteArray decision = request.Output();
    EXPECT_TRUE(decision.contains(R"("behavior":"allow")")) << decision.toStdString();

    // A question is answered from the workspace that its card opens.
    Relay question(
        journey,
        Event(
            "PermissionRequest",
            R"("tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Which branch?","header":"Branch","options":[{"label":"main","description":"The trunk"},{"label":"release"}]}]})"));
    const AccessibleElement open = journey.Get("Open");
    // A hand reaches the button once the card has grown in.
    journey.WaitFor([] { return false; }, 1.5s);
    journey.Screenshot("question-shown");
    ClickOn(journey, open);
    const auto found = journey.Find("release");
    if (!found) {
        journey.Screenshot("no-option");
        FAIL() << "the workspace shows no option: " << LogOf(journey);
    }
    const AccessibleElement option = *found;
    journey.Screenshot("question");
    ClickOn(journey, option);
    const QByteArray answer = question.Output();
    EXPECT_TRUE(answer.contains("updatedInput")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(R"("release")")) << answer.toStdString();
    journey.Screenshot("answered");
}

TEST(Agents, RepliesIntoTheAgentsTerminalOpensItAndForgetsTheSessionWhenTheAgentEnds)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "the agent here runs in an X terminal";
    WriteFile(ClaudeFolder() + "/settings.json", "{}\n");
    Journey journey(AgentOptions({"--settings:Agents"}));
    ConnectClaude(journey);

    // A stand-in for the agent: a program named "claude" in a terminal, which calls the relay as the agent
    // would and then records every line typed into its terminal.
    const QString folder = QDir::homePath() + "/agent";
    const QString received = folder + "/received.txt";
    WriteFile(folder + "/claude",
              QStringLiteral(
                  "#!/bin/bash\n"
                  "relay='%1'\n"
                  "echo '{\"hook_event_name\":\"UserPromptSubmit\",\"session_id\":\"term-1\",\"cwd\":\"%2\","
                  "\"prompt\":\"Tidy the docs\"}' | \"$relay\" claude\n"
                  "echo '{\"hook_event_name\":\"Stop\",\"session_id\":\"term-1\",\"cwd\":\"%2\"}' | \"$relay\" "
                  "claude\n"
                  "while IFS= read -r line; do printf '%s\\n' \"$line\" >> '%3'; done\n")
                  .arg(journey.DataFolder() + "/bin/Calvetra", folder, received)
                  .toUtf8());
    QFile::setPermissions(folder + "/claude", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess terminal;
    // The user's terminal pastes the clipboard with Control+Shift+V, as most terminals do.
    terminal.start("xterm",
                   {"-title", "agent terminal", "-xrm",
                    "XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)", "-e",
                    folder + "/claude"});
    ASSERT_TRUE(terminal.waitForStarted());

    // The finished session's card in the workspace: a reply typed there arrives in the terminal with Enter.
    ASSERT_TRUE(journey.WaitFor([&] { return journey.Log().filter("agents: hook Claude Stop").size() > 0; }));
    journey.Keys(journey.WorkspaceChord("Agents"));
    const AccessibleElement box = journey.Get("Reply to the agent");
    journey.Screenshot("reply-card");
    ClickOn(journey, box);
    journey.Type("hello there");
    journey.Keys("Return");
    EXPECT_TRUE(journey.WaitFor([&] { return ReadFile(received).contains("hello there"); }))
        << QDir(folder).entryList().join(",").toStdString() << " "
        << ReadFile(folder + "/claude").toStdString();
    journey.Screenshot("replied");

    // The turn ends; a tap on its card opens the session, whose Open brings the minimised terminal forward.
    const QString window = Output("xdotool", {"search", "--name", "agent terminal"}).split('\n').value(0);
    ASSERT_FALSE(window.isEmpty());
    Output("xdotool", {"windowminimize", window});
    ASSERT_TRUE(journey.WaitFor([&] { return Output("xdotool", {"getactivewindow"}) != window; }));
    EXPECT_EQ(
        Relay(journey,
              QStringLiteral(R"({"hook_event_name":"Stop","session_id":"term-1","cwd":"%1"})").arg(folder))
            .Output(),
        "");
    // The finished card shows for a moment unless the panel is open on the session already.
    std::optional<AccessibleElement> open = journey.Find("Open in XTerm", 3s);
    if (!open) {
        journey.Keys(journey.WorkspaceChord("Agents"));
        open = journey.Find("Open in XTerm");
    }
    journey.Screenshot("open-button");
    ASSERT_TRUE(open) << LogOf(journey);
    ClickOn(journey, *open);
    EXPECT_TRUE(journey.WaitFor([&] { return Output("xdotool", {"getactivewindow"}) == window; }))
        << LogOf(journey);
    journey.Screenshot("opened");

    // The agent ends: its session leaves within about a second.
    terminal.kill();
    terminal.waitForFinished(5000);
    EXPECT_TRUE(journey.WaitFor([&] { return journey.Log().filter("sessions 0").size() > 0; }, 5s))
        << LogOf(journey);
}

TEST(Agents, OpensThePipeAndOffersToConnectAnAgentInItsWorkspace)
{
    // The user chose to open the panel on the agents; a click on the closed shape opens it.
    const Testing::SeededData seeded(R"("openingWorkspace": "agents")");
    Journey journey(AgentOptions({}, seeded.Home()));
    ASSERT_TRUE(journey.WaitForLog("agents: listening on pipe VorleQuib-agents-")) << LogOf(journey);
    ASSERT_TRUE(journey.WaitForLog("island loaded ")) << LogOf(journey);
    Testing::OpenPanel(journey);
    // Without a session the panel opens on the usage page, which has nothing to show yet, unless an installed
    // agent waits to be connected (the desktop's home may hold one from an earlier journey): then on the setup.
    const bool usage = journey.WaitFor([&] {
        for (const AccessibleElement& element : journey.Elements())
            if ((element.Name == "No agent to show" || element.Name == "Connect a coding agent") &&
                !element.Bounds.isEmpty())
                return true;
        return false;
    });
    journey.Screenshot("opened");
    ASSERT_TRUE(usage) << LogOf(journey);
    // Under Wine the panel's first click after it took the foreground can go astray, so the page button is
    // clicked again while the page has not changed.
    std::optional<AccessibleElement> setup;
    for (int attempt = 0; attempt < 3 && !setup; ++attempt) {
        if (journey.Find("No agent to show", 1s))
            ClickOn(journey, journey.Get("Progress"));
        setup = journey.Find("Connect a coding agent", 5s);
    }
    journey.Screenshot("setup");
    ASSERT_TRUE(setup) << LogOf(journey);
    // Without the agent's folder its tile cannot connect it.
    journey.Get("Connect Codex");
}

TEST(Agents, FollowsACodexTurnFromItsSessionFileWithoutHooks)
{
    const Testing::SeededData seeded(R"("openingWorkspace": "agents")");
    Journey journey(AgentOptions({}, seeded.Home()));
    ASSERT_TRUE(journey.WaitForLog("agents: listening on pipe ")) << LogOf(journey);

    // Codex appends a turn to today's session file while the program runs; no hook is connected.
    const QString day = QDateTime::currentDateTimeUtc().toString("yyyy/MM/dd");
    const QString file = CodexFolder() + "/sessions/" + day + "/rollout-journey.jsonl";
    WriteFile(
        file,
        R"({"type":"session_meta","payload":{"id":"codex-journey","cwd":"/work/shop","originator":"codex_cli_rs"}})"
        "\n"
        R"({"type":"event_msg","payload":{"type":"task_started"}})"
        "\n"
        R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"text":"Run the tests"}]}}})"
        "\n"
        R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"CommandExecution","id":"c1","command":["bash","-lc","make check"],"exit_code":0,"status":"Completed"}}})"
        "\n");
    ASSERT_TRUE(
        journey.WaitFor([&] { return journey.Log().filter("agents: working True [Codex]").size() > 0; }, 5s))
        << LogOf(journey);
    Testing::OpenPanel(journey);
    const auto shown = [&](const QString& command) {
        return journey.WaitFor([&] {
            for (const AccessibleElement& element : journey.Elements())
                if (element.Name.contains(command) && !element.Bounds.isEmpty())
                    return true;
            return false;
        });
    };
    ASSERT_TRUE(shown("make check")) << LogOf(journey);
    journey.Screenshot("codex-session");

    // The turn goes on in the file already followed: its next command comes in with the next poll.
    QFile rollout(file);
    ASSERT_TRUE(rollout.open(QIODevice::Append));
    rollout.write(
        R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"CommandExecution","id":"c2","command":["bash","-lc","make install"],"exit_code":0,"status":"Completed"}}})"
        "\n");
    rollout.close();
    EXPECT_TRUE(shown("make install")) << LogOf(journey);
    journey.Screenshot("codex-appended");
}

TEST(Agents, ShowsTheOtherWaitingSessionWhenTheShownOnesRelayEnds)
{
    WriteFile(ClaudeFolder() + "/settings.json", "{}\n");
    Journey journey(AgentOptions({"--settings:Agents"}));
    ConnectClaude(journey);
    const auto request = [&](const char* session, const char* command) {
        return std::make_unique<Relay>(
            journey,
            QStringLiteral(R"({"hook_event_name":"PermissionRequest","session_id":"%1","cwd":"/work/%1",)"
                           R"("tool_name":"Bash","tool_input":{"command":"%2"}})")
                .arg(session, command));
    };
    auto first = request("first", "make first");
    ASSERT_TRUE(journey.WaitFor([&] { return journey.Log().filter("alert Permission").size() > 0; }));
    auto second = request("second", "make second");
    ASSERT_TRUE(journey.WaitFor(
        [&] { return journey.Log().filter("agents: hook Claude PermissionRequest").size() == 2; }));
    const auto shown = [&](const char* command) {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name.contains(command) && !element.Bounds.isEmpty())
                return true;
        return false;
    };
    ASSERT_TRUE(journey.WaitFor([&] { return shown("make first") || shown("make second"); })) << LogOf(journey);
    const bool firstShown = shown("make first");
    journey.Screenshot("two-waiting");

    // The agent of the request on the card is stopped: its relay ends, and the other request takes the card.
    (firstShown ? first : second)->Kill();
    EXPECT_TRUE(journey.WaitFor([&] { return shown(firstShown ? "make second" : "make first"); }, 5s))
        << LogOf(journey);
    journey.Screenshot("other-waiting");
}
