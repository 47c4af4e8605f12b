/*
 * Drives AgentRolloutWatcher over real files in a temporary sessions folder and checks the
 * hook-style events it derives from Codex rollout lines. A test appends records, calls Poll with a
 * fixed time and compares what comes back, so the watcher's memory of what it has already read
 * matters between polls. CodexHome owns the folder and the watcher, and the string constants are
 * complete records that can be joined into a file.
 */
#include "VorleQuib.Core/Agents/AgentRolloutWatcher.h"

#include "support/Support.h"

#include <QFile>

using namespace VorleQuib;

namespace {

/// A Codex home with today's folder of rollout files.
struct CodexHome {
    // Folder must stay declared before Watcher, whose initializer asks it for the sessions path.
    TempFolder Folder;
    Instant Time = Now();
    AgentRolloutWatcher Watcher{Folder.Path("sessions")};

    QString Day() const
    {
        // The folder is named after the UTC day of the same Time that the tests hand to Poll, not
        // after the local date.
        return QDateTime::fromMSecsSinceEpoch(
                   std::chrono::duration_cast<std::chrono::milliseconds>(Time.time_since_epoch()).count(),
                   Qt::UTC)
            .toString("yyyy/MM/dd");
    }

    QString Append(const QString& name, const std::string& text) const
    {
        QFile file(Folder.Path("sessions/" + Day() + "/" + name));
        // The day's folder must exist before the open, because QFile creates a file but not its
        // parent folders.
        QDir().mkpath(QFileInfo(file).path());
        // This must be EXPECT_TRUE, since the ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write(text.data(), qint64(text.size()));
        return QFileInfo(file).absoluteFilePath();
    }

    std::vector<std::string> Names(const std::vector<Json>& events) const
    {
        std::vector<std::string> names;
        for (const Json& event : events)
            names.emplace_back(event["hook_event_name"].AsString().value_or(""));
        return names;
    }
};

std::string Line(const char* json)
{
    // The newline matters: a record counts as complete only when its line has ended.
    return std::string(json) + "\n";
}

const std::string Meta =
    Line(R"({"type":"session_meta","payload":{"id":"th1","cwd":"/work/app","originator":"Codex Desktop"}})");
const std::string Started = Line(R"({"type":"event_msg","payload":{"type":"task_started"}})");
const std::string Prompt = Line(
    R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"text":" Fix it "}]}}})");
const std::string Command = Line(
    R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"CommandExecution","id":"c1","command":["bash","-lc","make"],"exit_code":1,"status":"Failed"}}})");
const std::string Complete =
    Line(R"({"type":"event_msg","payload":{"type":"task_complete","last_agent_message":"Done."}})");

} // namespace

TEST(AgentRolloutWatcher, ReplaysOnlyATurnThatStillRunsWhenFirstSeen)
{
    CodexHome home;
    // The index names the same thread twice, and the later line wins, so the title is "Build
    // fixes" and not "Old".
    home.Folder.Write("session_index.jsonl", QByteArray(R"({"id":"th1","thread_name":"Old"})"
                                                        "\n"
                                                        R"({"id":"th1","thread_name":"Build fixes"})"
                                                        "\n"));
    const QString path = home.Append("rollout-1.jsonl", Meta + Started + Prompt + Command);
    const std::vector<Json> events = home.Watcher.Poll(home.Time);
    // One completed command yields two events, the call and its result, because the record arrives
    // when the command is already over.
    EXPECT_EQ(home.Names(events), (std::vector<std::string>{"UserPromptSubmit", "PreToolUse", "PostToolUse"}));
    ASSERT_EQ(events.size(), 3u);
    // The session id and folder come from the meta record, the title from the index, and the
    // blanks around " Fix it " are trimmed.
    EXPECT_EQ(
        events[0].Write({.EscapesAll = false}),
        R"({"hook_event_name":"UserPromptSubmit","session_id":"th1","transcript_path":")" + path.toStdString() +
            R"(","source":"rollout","cwd":"/work/app","host_bundle_id":"codex","prompt":"Fix it","session_title":"Build fixes"})");
    EXPECT_EQ(events[2]["tool_input"]["command"], Json::Parse(R"(["bash","-lc","make"])"));
    // The exit code 1 in the record becomes is_error in the tool response.
    EXPECT_EQ(events[2]["tool_response"].Write(), R"({"exit_code":1,"is_error":true})");
    EXPECT_EQ(events[2]["tool_use_id"].AsString(), "c1");

    // A line written in two parts is read once, when its end has come.
    const std::string half = Complete.substr(0, 20);
    home.Append("rollout-1.jsonl", half);
    EXPECT_TRUE(home.Watcher.Poll(home.Time).empty());
    home.Append("rollout-1.jsonl", Complete.substr(20));
    const std::vector<Json> stop = home.Watcher.Poll(home.Time);
    EXPECT_EQ(home.Names(stop), std::vector<std::string>{"Stop"});
    EXPECT_EQ(stop[0]["last_assistant_message"].AsString(), "Done.");

    // A finished turn is history to a new watcher.
    AgentRolloutWatcher fresh(home.Folder.Path("sessions"));
    EXPECT_TRUE(fresh.Poll(home.Time).empty());
}

// The session's first record carries its instructions, which can be longer than the first piece read.
TEST(AgentRolloutWatcher, FindsTheSessionInAFirstLineOfAnyLength)
{
    CodexHome home;
    // The id stands before the long text, but the record cannot be parsed until its closing brace,
    // 300,000 characters later.
    const std::string instructions(300'000, 'x');
    home.Append("rollout-long.jsonl", R"({"type":"session_meta","payload":{"id":"th9","instructions":")" +
                                          instructions + R"(","cwd":"/work/app"}})" + "\n" + Started + Prompt);
    const std::vector<Json> events = home.Watcher.Poll(home.Time);
    ASSERT_EQ(home.Names(events), std::vector<std::string>{"UserPromptSubmit"});
    EXPECT_EQ(events[0]["session_id"].AsString(), "th9");
    EXPECT_EQ(events[0]["prompt"].AsString(), "Fix it");
}

TEST(AgentRolloutWatcher, SplitsFileChangesAndStopsAtHookDrivenAndSubAgentFiles)
{
    CodexHome home;
    // A turn that has started but shows no prompt or tool yet produces no event.
    const QString path = home.Append("a.jsonl", Meta + Started);
    EXPECT_TRUE(home.Watcher.Poll(home.Time).empty());
    home.Append(
        "a.jsonl",
        Line(
            R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"FileChange","id":"f","changes":{"z.txt":{"type":"update","unified_diff":"+a"},"a.txt":{"type":"add"},"m.txt":{}}}}})"));
    const std::vector<Json> events = home.Watcher.Poll(home.Time);
    // Seven events are one prompt event plus a call and a result for each of the three files. The
    // prompt event comes first even though no prompt text is known, so it has no prompt member.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0]["hook_event_name"].AsString(), "UserPromptSubmit");
    EXPECT_FALSE(events[0].Find("prompt"));
    // Changes are ordered by file name, not as written, and numbered from 0 after the item id. An
    // added file becomes Write, while an update or a change without a type becomes Edit. The
    // indexes step by two because each call is followed by its result.
    const struct {
        std::size_t index;
        const char* tool;
        const char* id;
        const char* file;
    } calls[] = {{1, "Write", "f-0", "a.txt"}, {3, "Edit", "f-1", "m.txt"}, {5, "Edit", "f-2", "z.txt"}};
    for (const auto& [index, tool, id, file] : calls) {
        EXPECT_EQ(events[index]["tool_name"].AsString(), tool);
        EXPECT_EQ(events[index]["tool_use_id"].AsString(), id);
        EXPECT_EQ(events[index]["tool_input"]["file_path"].AsString(), file);
    }
    EXPECT_EQ(events[6]["tool_input"]["unified_diff"].AsString(), "+a");

    // The path is given with the platform's own separators, so on Windows it differs in spelling
    // from the one the watcher reported and must still match.
    home.Watcher.MarkHookDriven(QDir::toNativeSeparators(path));
    home.Append("a.jsonl", Complete);
    EXPECT_TRUE(home.Watcher.Poll(home.Time).empty());

    // A parent_thread_id in the meta record marks a sub-agent, whose turn is ignored although it
    // is running and has a prompt.
    home.Append("child.jsonl",
                Line(R"({"type":"session_meta","payload":{"id":"c","parent_thread_id":"th1"}})") + Started +
                    Prompt);
    EXPECT_TRUE(home.Watcher.Poll(home.Time).empty());
}

TEST(AgentRolloutWatcher, PassesOverOldAndHiddenFiles)
{
    CodexHome home;
    const QString old = home.Append("old.jsonl", Meta + Started + Prompt);
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is set after the content is written, because a write would move it forward again.
    // Sixteen minutes puts the file outside the watcher's window, even though its turn never
    // finished.
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-16 * 60), QFileDevice::FileModificationTime));
    file.close();
    // This file is new and has a running turn, so its leading dot is what excludes it.
    home.Append(".hidden.jsonl", Meta + Started + Prompt);
    EXPECT_TRUE(home.Watcher.Poll(home.Time).empty());
}
