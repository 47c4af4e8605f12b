/*
 * Covers the value helpers beneath the agent features: tolerant reading of JSON members, the text
 * derived from a session's state, the settings lists, and the JSON replies to permission requests.
 * The reply tests compare whole strings, so member order is part of what they fix. Readers return
 * an empty optional for a missing or mistyped member, which leaves the choice of a default to the
 * caller.
 */
#include "VorleQuib.Core/Agents/AgentJson.h"
#include "VorleQuib.Core/Agents/AgentModel.h"
#include "VorleQuib.Core/Agents/CalvetraResponses.h"

#include "support/Support.h"

using namespace VorleQuib;

TEST(AgentJson, ReadsMembersTolerantly)
{
    // A number with no fraction counts as an integer, so 3.0 reads as 3 but 3.5 as nothing. Too
    // large a value is clamped, and text such as "3" or "true" is not converted.
    const Json object = Json::Parse(R"({"a":3.0,"b":3.5,"c":"3","d":1e300,"e":true,"f":"true","g":-2})");
    EXPECT_EQ(AgentJson::Int(&object, "a"), 3);
    EXPECT_EQ(AgentJson::Int(&object, "b"), std::nullopt);
    EXPECT_EQ(AgentJson::Int(&object, "c"), std::nullopt);
    EXPECT_EQ(AgentJson::Int(&object, "d"), INT64_MAX);
    EXPECT_EQ(AgentJson::Int(&object, "g"), -2);
    EXPECT_EQ(AgentJson::Bool(&object, "e"), true);
    EXPECT_EQ(AgentJson::Bool(&object, "f"), std::nullopt);
    EXPECT_EQ(AgentJson::Str(nullptr, "a"), std::nullopt);
    EXPECT_EQ(AgentJson::Str(&object, "c"), "3");

    // Lines drops the carriage returns and the empty line, even where the last line ends in a lone
    // "\r".
    std::vector<std::string_view> lines = AgentJson::Lines("a\r\n\r\nb\r");
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b"}));
    // Both slash kinds separate and trailing ones are ignored, so a path made of nothing but
    // separators gives an empty name.
    const struct {
        const char* path;
        const char* last;
    } paths[] = {{"C:\\work\\app\\", "app"}, {"/home/u/proj", "proj"}, {"//\\", ""}, {"C:\\", "C:"}, {"", ""}};
    for (const auto& [path, last] : paths)
        EXPECT_EQ(AgentJson::LastPathComponent(path), last) << path;
}

TEST(AgentModel, DescribesSessionsAndKeepsTheSettingsListsAsSets)
{
    AgentSession session{.Cwd = "C:\\work\\app\\", .Phase = AgentPhase::Working};
    EXPECT_EQ(session.ProjectName(), "app");
    EXPECT_EQ(session.StatusLine(), "Working…");
    // The latest step that is still running gives the status: "Run b" beats the earlier "Read a",
    // and the finished "Edit c" is passed over.
    session.Steps = {{.Title = "Read a", .State = AgentStepState::Running},
                     {.Title = "Run b", .State = AgentStepState::Running},
                     {.Title = "Edit c", .State = AgentStepState::Done}};
    EXPECT_EQ(session.StatusLine(), "Run b");
    session.Phase = AgentPhase::NeedsPermission;
    EXPECT_EQ(session.StatusLine(), "Needs approval");
    // The request is optional even in the NeedsPermission phase. Its title is appended only once
    // it is present.
    session.Permission =
        std::make_shared<AgentPermissionRequest>(AgentPermissionRequest{.Title = "Run command"});
    EXPECT_EQ(session.StatusLine(), "Needs approval · Run command");

    // Switching Claude on when it is already listed adds no second entry. The duplicate Codex also
    // collapses, and the result comes out in a fixed order with Claude first.
    EXPECT_EQ(AgentsSettings::Toggle({AgentKind::Codex, AgentKind::Claude, AgentKind::Codex}, AgentKind::Claude,
                                     true),
              (std::vector{AgentKind::Claude, AgentKind::Codex}));
    EXPECT_TRUE(AgentsSettings().IsDefault());
    EXPECT_FALSE(AgentsSettings().With(AgentKind::Codex, true).IsDefault());
    // Switching an agent on and off again must give back the default value, with no trace left in
    // the lists.
    EXPECT_TRUE(AgentsSettings().With(AgentKind::Codex, true).With(AgentKind::Codex, false).IsDefault());
    EXPECT_EQ(ToJson(AgentsSettings().WithVerified(AgentKind::Codex))["hooksVerified"].Write(), R"(["codex"])");
}

TEST(CalvetraResponses, AnswersEachAgentInItsOwnTerms)
{
    const Json event = Json::Parse(R"({"permission_suggestions":[],"tool_input":{"questions":[1]}})");
    EXPECT_EQ(CalvetraResponses::Permission(AgentPermissionDecision::Deny, AgentKind::Codex, &event).Write(),
              R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"deny",)"
              R"("message":"The user denied this from VorleQuib Pro."}}})");
    // AllowAlways has nothing to make permanent when the suggestions are empty, so the reply is
    // the same as a plain allow.
    EXPECT_EQ(
        CalvetraResponses::Permission(AgentPermissionDecision::AllowAlways, AgentKind::Claude, &event).Write(),
        R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})");
    // An answer is not passed on to Codex: the reply carries no updatedInput, although the event
    // does hold questions.
    EXPECT_EQ(
        CalvetraResponses::Permission(AgentPermissionDecision::Allow, AgentKind::Codex, &event,
                                      std::pair<QString, QString>("Q", "A"))
            .Write(),
        R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})");
    // Here tool_input is a string, so there is no object to add answers to, and a plain allow is
    // sent.
    const Json bare = Json::Parse(R"({"tool_input":"text"})");
    EXPECT_EQ(
        CalvetraResponses::Permission(AgentPermissionDecision::Allow, AgentKind::Claude, &bare,
                                      std::pair<QString, QString>("Q", "A"))
            .Write(),
        R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})");
}
