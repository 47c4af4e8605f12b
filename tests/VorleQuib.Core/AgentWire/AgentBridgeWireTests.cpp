/*
 * Pins the one-line JSON message that carries a hook event: the exact bytes BuildRequest writes
 * and the fields ParseRequest reads back. Building insists on well-formed event JSON, while
 * parsing forgives odd numbers and agent names but not a wrong overall shape. Pipe naming and the
 * mapping from hook name to agent kind are checked beside it.
 */
#include "VorleQuib.Core/AgentWire/AgentBridgeWire.h"

#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::AgentBridgeWire;

TEST(AgentBridgeWire, BuildsOneCompactLineFromAnyJsonInput)
{
    // Blanks between tokens go, but the number keeps its spelling 2.50. A console window of 0
    // leaves the consoleHwnd member out.
    EXPECT_EQ(BuildRequest("claude", 42, R"( {"a": [1, 2.50]} )", 0),
              R"({"agent":"claude","hookPid":42,"event":{"a":[1,2.50]}})"
              "\n");
    EXPECT_EQ(BuildRequest(std::nullopt, 7, "\xEF\xBB\xBFnull", 99),
              R"({"agent":null,"hookPid":7,"event":null,"consoleHwnd":99})"
              "\n");
    for (const char* input : {"", "  ", "{", "[1,]", "\xEF\xBB\xBF", "{} x"})
        EXPECT_FALSE(BuildRequest("claude", 1, input, 0)) << input;
}

TEST(AgentBridgeWire, ParsesTheFirstLineOfAValidRequest)
{
    const auto request = ParseRequest(R"({"agent":"Codex-CLI","hookPid":12.0,"event":{"x":1}})"
                                      "\n"
                                      "trailing garbage");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Agent, AgentKind::Codex);
    EXPECT_EQ(request->HookPid, 12);
    EXPECT_EQ(request->ConsoleWindow, 0);
    EXPECT_EQ(request->Event, Json::Parse(R"({"x":1})"));

    // The process id keeps its low 32 bits, so 4294967297 (2^32 + 1) becomes 1, and a fraction
    // such as 1.5 becomes 0. The window saturates instead: 1e300 becomes INT64_MAX.
    const struct {
        const char* line;
        std::int32_t pid;
        std::int64_t window;
        AgentKind agent;
    } numbers[] = {
        {R"({"agent":"","hookPid":1.5,"event":{},"consoleHwnd":1e300})", 0, INT64_MAX, AgentKind::Claude},
        {R"({"agent":"claude","hookPid":4294967297,"event":{},"consoleHwnd":"5"})", 1, 0, AgentKind::Claude},
        {R"({"agent":"x","event":{},"consoleHwnd":-3})", 0, -3, AgentKind::Claude},
    };
    for (const auto& [line, pid, window, agent] : numbers) {
        const auto parsed = ParseRequest(line);
        ASSERT_TRUE(parsed) << line;
        EXPECT_EQ(parsed->HookPid, pid) << line;
        EXPECT_EQ(parsed->ConsoleWindow, window) << line;
        EXPECT_EQ(parsed->Agent, agent) << line;
    }
}

TEST(AgentBridgeWire, RefusesRequestsOfTheWrongShape)
{
    // A leading byte order mark is refused here, although BuildRequest accepts one before its
    // input.
    for (const char* line :
         {R"({"agent":3,"event":{}})", R"({"agent":"claude","event":[]})", R"({"agent":"claude","event":null})",
          R"({"agent":"claude"})", R"([1])", "\xEF\xBB\xBF{\"agent\":\"claude\",\"event\":{}}",
          R"({"agent":"claude","event":{},})", ""})
        EXPECT_FALSE(ParseRequest(line)) << line;
}

TEST(AgentBridgeWire, NamesThePipeAfterTheUserWithUnsafeCharactersReplaced)
{
    EXPECT_EQ(PipeNameFor("S-1-5-21-1004336348-1177238915-682003330-1001"),
              "VorleQuib-agents-S-1-5-21-1004336348-1177238915-682003330-1001");
    // Replacement works on bytes: the dot gives one underscore and é, two bytes in UTF-8, gives
    // two.
    EXPECT_EQ(PipeNameFor("jane doe\\x.é"), "VorleQuib-agents-jane_doe_x___");
}

TEST(AgentBridgeWire, ReadsTheAgentFromItsHookName)
{
    EXPECT_EQ(AgentKindFromHookName(std::nullopt), AgentKind::Claude);
    EXPECT_EQ(AgentKindFromHookName("CLAUDE"), AgentKind::Claude);
    EXPECT_EQ(AgentKindFromHookName("my-CODEX-build"), AgentKind::Codex);
}
