/*
 * Checks how raw agent tool events, given as JSON text, become steps, permission requests and ids.
 * Most tests run a table of cases through one function and print the input that failed. The event
 * that starts a tool call yields a step, and a later event with the response completes it, which
 * the last test follows in that order. Many cases hold absent or wrongly typed members, which must
 * lead to a fallback and not an error.
 */
#include "VorleQuib.Core/Agents/AgentStepFactory.h"

#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::AgentStepFactory;

namespace {

Json Event(const char* text)
{
    return Json::Parse(text);
}

const Instant At{};

} // namespace

TEST(AgentStepFactory, MapsToolNamesToKindsInAnyLetterCase)
{
    // An absent name, the plain word Tool and a server-prefixed name have no kind of their own and
    // end as Other.
    const struct {
        std::optional<QString> name;
        AgentStepKind kind;
    } cases[] = {
        {"Read", AgentStepKind::Read},
        {"MultiEdit", AgentStepKind::Edit},
        {"apply_patch", AgentStepKind::Edit},
        {"CREATE_FILE", AgentStepKind::Write},
        {"exec_command", AgentStepKind::Command},
        {"Glob", AgentStepKind::Search},
        {"WebFetch", AgentStepKind::Web},
        {"spawn_agent", AgentStepKind::Task},
        {"AskUserQuestion", AgentStepKind::Question},
        {"Tool", AgentStepKind::Other},
        {std::nullopt, AgentStepKind::Other},
        {"mcp__server__do", AgentStepKind::Other},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(KindOf(name), kind) << name.value_or("(none)");
}

TEST(AgentStepFactory, TitlesShowWhatTheToolDoes)
{
    // A description wins over the command, and a path is cut to its file name. Of a prefixed name
    // only the part after the last double underscore counts, so server__ leaves an empty title. In
    // a patch that names several files, the first gives the title.
    const struct {
        const char* event;
        const char* title;
    } cases[] = {
        {R"({"tool_name":"Bash","tool_input":{"command":"ls -la","description":"List files"}})", "List files"},
        {R"({"tool_name":"Bash","tool_input":{"command":"ls -la"}})", "Run ls -la"},
        {R"({"tool_name":"Read","tool_input":{"file_path":"C:\\src\\main.cpp"}})", "Read main.cpp"},
        {R"({"tool_name":"mcp__github__create_pull_request","tool_input":{}})", "Create pull request"},
        {R"({"tool_name":"server__","tool_input":{}})", ""},
        {R"({"tool_name":"apply_patch","tool_input":{"input":"*** Begin Patch\n*** Update File: a/b.txt\n*** Add File: c.txt"}})",
         "Edit b.txt"},
        {R"({"tool_name":"Grep","tool_input":{"pattern":"TODO"}})", "Search TODO"},
    };
    for (const auto& [event, title] : cases)
        EXPECT_EQ(Step(Event(event), At).Title, title) << event;
}

TEST(AgentStepFactory, ShowsTheWholeCommandUnlessItIsShellFlagAndScript)
{
    // The shell is known by its file name, whatever its folder, letter case or .exe ending. Python
    // with -c has the same form but is no shell, so it is shown whole. A list with a non-string
    // item gives way to cmd.
    const struct {
        const char* input;
        const char* text;
    } cases[] = {
        {R"({"command":["bash","-lc","echo hi"]})", "echo hi"},
        {R"({"command":["C:\\Windows\\PowerShell.EXE","-Command","dir"]})", "dir"},
        {R"({"command":["/usr/bin/zsh","-c","make"]})", "make"},
        // More than shell, flag and script: the script alone would hide what runs.
        {R"({"command":["powershell","-NoProfile","-Command","Remove-Item x"]})",
         "powershell -NoProfile -Command Remove-Item x"},
        {R"({"command":["git","status"]})", "git status"},
        {R"({"command":["python","-c","print 1"]})", "python -c print 1"},
        {R"({"command":["bash",3],"cmd":"fallback"})", "fallback"},
    };
    for (const auto& [input, text] : cases)
        EXPECT_EQ(CommandText(Json::Parse(input)), text) << input;
}

TEST(AgentStepFactory, CountsTheLinesAnEditChanges)
{
    // Each pair is lines added, then lines removed. In the first row the new strings hold 1 + 3
    // lines and the one old string 2, giving 4 and 2. A trailing line break starts another line,
    // so "a\n" counts as 2. Text without a patch marker gives no value, unlike the zeros of an
    // empty edits list.
    const struct {
        const char* input;
        std::optional<std::pair<int, int>> stats;
    } cases[] = {
        {R"({"edits":[{"old_string":"a\nb","new_string":"c"},{"new_string":"x\ny\nz"}]})", std::pair(4, 2)},
        {R"({"edits":[]})", std::pair(0, 0)},
        {R"({"edits":[1],"content":"a\n"})", std::pair(2, 0)},
        {R"({"old_string":null,"new_string":"a"})", std::pair(1, 0)},
        {R"({"unified_diff":"--- a\n+++ b\n+x\n-y\n-z"})", std::pair(1, 2)},
        {R"({"patch":"*** Update File: f\n+one\n+two\n-three"})", std::pair(2, 1)},
        {R"({"patch":"no marker"})", std::nullopt},
    };
    for (const auto& [input, stats] : cases)
        EXPECT_EQ(DiffStats(Json::Parse(input)), stats) << input;
}

TEST(AgentStepFactory, GivesOneIdToCallsWithEqualArgumentsInAnyOrder)
{
    // Member order differs at both levels while the array keeps its order, so the id must not
    // depend on how members were written.
    const QString first = StepId(Event(R"({"tool_name":"Grep","tool_input":{"a":1,"b":[1,{"y":2,"x":1}]}})"));
    const QString second = StepId(Event(R"({"tool_name":"Grep","tool_input":{"b":[1,{"x":1,"y":2}],"a":1}})"));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.startsWith("Grep-"));
    EXPECT_EQ(first.size(), 5 + 16);
    EXPECT_NE(first, StepId(Event(R"({"tool_name":"Grep","tool_input":{"a":2}})")));
    // An id that the event carries is used as it stands, and tool_use_id comes before call_id.
    EXPECT_EQ(StepId(Event(R"({"tool_use_id":"t1","call_id":"c1"})")), "t1");
    EXPECT_EQ(StepId(Event(R"({"call_id":"c1"})")), "c1");
    EXPECT_EQ(StepId(Event(R"({"tool_input":3})")), "tool-");
}

TEST(AgentStepFactory, BuildsPermissionRequestsAndQuestions)
{
    const auto question =
        Permission(Event(R"({"tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Which one?",
            "options":[{"label":"A","description":"first"},{"description":"no label"},"x",{"label":"B"}]}]}})"),
                   At);
    EXPECT_EQ(question->Title, "Question");
    EXPECT_EQ(question->Question, "Which one?");
    // The option without a label and the bare string are dropped, leaving two of four. A wrong
    // count must stop the test, because the next lines index the list.
    ASSERT_EQ(question->Options.size(), 2u);
    EXPECT_EQ(question->Options[0], (AgentPermissionOption{"A", "first"}));
    EXPECT_EQ(question->Options[1], (AgentPermissionOption{"B", std::nullopt}));

    const auto command =
        Permission(Event(R"({"tool_name":"Bash","tool_input":{"command":"rm -rf build","justification":"clean"},
            "permission_suggestions":[{"type":"addRules"}]})"),
                   At);
    EXPECT_EQ(command->Title, "Run command");
    EXPECT_EQ(command->Subject, "rm -rf build");
    EXPECT_EQ(command->Description, "clean");
    EXPECT_TRUE(command->HasSuggestions);
    EXPECT_NE(command->Id, question->Id);

    // An empty suggestion list counts as none, and Tool stands in for the absent name.
    const auto other = Permission(Event(R"({"permission_suggestions":[]})"), At);
    EXPECT_EQ(other->ToolName, "Tool");
    EXPECT_EQ(other->Title, "Tool");
    EXPECT_FALSE(other->HasSuggestions);
}

TEST(AgentStepFactory, ReadsFailuresAndCompletesStepsFromTheResponse)
{
    // Only real booleans and numbers are judged: the strings "true" and "1" in the last row do not
    // mark a failure.
    const struct {
        const char* response;
        bool failed;
    } cases[] = {
        {R"({})", false},
        {R"({"exit_code":0,"success":true})", false},
        {R"({"exitCode":2})", true},
        {R"({"is_error":true})", true},
        {R"({"success":false})", true},
        {R"({"is_error":"true","exit_code":"1"})", false},
    };
    for (const auto& [response, failed] : cases)
        EXPECT_EQ(ResponseFailed(Json::Object{{"tool_response", Json::Parse(response)}}), failed) << response;
    EXPECT_FALSE(ResponseFailed(Event(R"({"tool_response":"text"})")));

    const AgentStep command = Step(Event(R"({"tool_name":"Bash","tool_input":{"command":"make"}})"), At);
    // The note is the last line that has text, so output made only of line breaks gives none.
    EXPECT_EQ(Complete(command, Event(R"({"tool_response":{"stdout":"one\r\ntwo\n\n"}})")).Detail->Note, "two");
    EXPECT_EQ(Complete(command, Event(R"({"tool_response":{"stdout":"\n\r\n"}})")).Detail->Note, std::nullopt);
    EXPECT_EQ(Complete(command, Event(R"({})")), command);

    const AgentStep read = Step(Event(R"({"tool_name":"Read","tool_input":{"file_path":"/a/b"}})"), At);
    // A reported numLines is used when present; otherwise the lines of the content are counted.
    EXPECT_EQ(Complete(read, Event(R"({"tool_response":{"file":{"numLines":7}}})")).Detail->LineCount, 7);
    EXPECT_EQ(Complete(read, Event(R"({"tool_response":{"file":{"content":"a\nb\nc"}}})")).Detail->LineCount,
              3);
    EXPECT_EQ(read.Detail->Subject, "/a/b");
}
