/*
 * Runs AgentSessionStore through hook events the way a relay delivers them, and checks session
 * phases, steps, alerts and the reply each call gets. Fixture replaces the store's surroundings
 * with callbacks that record what was asked, plus a clock that a test moves by hand. Events enter
 * through Send, time-based changes happen when Sweep is called after the clock has moved, and user
 * actions go through methods such as Decide and Answer. A call may be answered without a reply,
 * which releases the relay and leaves the decision to the agent.
 */
#include "VorleQuib.Core/Agents/AgentSessionStore.h"

#include "FakeConnection.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

/// A store over a manual clock and settings that a test changes, reading transcripts of its own.
struct Fixture {
    // The fields up to Resolving, Chains and Dead must stay above Store. Environment runs while
    // Store is being initialized and takes the clock's source at once, and the callbacks refer to
    // the other fields for as long as the store lives.
    ManualClock Clock;
    AgentsSettings Settings;
    std::map<QString, AgentTranscriptSnapshot> Transcripts;
    std::vector<AgentAlert> Raised;
    std::vector<AgentKind> Verified;
    QStringList Followed;
    QStringList Resolving;
    std::vector<AgentAncestry> Chains;
    std::set<std::int32_t> Dead;
    AgentSessionStore Store{Environment()};
    int Changes = 0;

    Fixture()
    {
        // Counts signals so that a test can show that an operation changed nothing.
        QObject::connect(&Store, &AgentSessionStore::Changed, [this] { ++Changes; });
    }

    AgentSessionStoreEnvironment Environment()
    {
        AgentSessionStoreEnvironment environment;
        environment.Now = Clock.Source();
        // Settings are copied out at each call, so a test can change them after the store has been
        // built.
        environment.Settings = [this] { return Settings; };
        environment.MarkVerified = [this](AgentKind kind) { Verified.push_back(kind); };
        // The transcript is delivered before the callback returns, so its effect is visible right
        // after Send or Sweep. An unknown path gives an empty snapshot.
        environment.ReadTranscript = [this](const QString& path, auto done) { done(Transcripts[path]); };
        // Nothing is resolved here, only recorded. A test that needs a host passes one to SetHost
        // itself.
        environment.ResolveHost = [this](const QString& id, const AgentAncestry& chain, std::int64_t,
                                         AgentKind) {
            Resolving.push_back(id);
            Chains.push_back(chain);
        };
        // Processes count as alive unless a test puts their id into Dead.
        environment.IsAlive = [this](std::int32_t pid) { return !Dead.contains(pid); };
        environment.FollowRollout = [this](const QString& path) { Followed.push_back(path); };
        environment.AlertRaised = [this](const AgentAlert& alert) { Raised.push_back(alert); };
        return environment;
    }

    // With pipe set to false the call stands for one read from a rollout file, which has no relay
    // process and so gets no chain.
    std::shared_ptr<FakeConnection> Send(const QString& event, AgentKind agent = AgentKind::Claude,
                                         int pid = 100, bool pipe = true)
    {
        auto call = Call(event.toStdString(), agent, pid, pipe);
        // The chain has to be in place before Handle, which may pass it on to ResolveHost at once.
        if (pipe && pid > 0)
            call->Chain = {{pid, 50, "Calvetra"}, {50, 1, "claude"}};
        // The call is shared with the test, which can look at Answered and Replied long after
        // Handle has returned, when a later event settles the request.
        Store.Handle(call);
        return call;
    }

    // Returns a copy, so it has to be fetched again after each event. A missing session throws
    // instead of giving an empty one.
    AgentSession Session(const QString& id = "s1") const { return Store.Session(id).value(); }
};

QString Hook(const char* name, const QString& rest = {}, const char* session = "s1")
{
    // The rest is raw JSON members without a leading comma. The form of arg that takes several
    // values fills the places in one pass, so a percent sign inside the rest is not expanded
    // again.
    return QStringLiteral(R"({"hook_event_name":"%1","session_id":"%2","cwd":"/work/app"%3})")
        .arg(name, session, rest.isEmpty() ? QString() : "," + rest);
}

// The fixed id t1 ties the call, the permission request and the result to the same step.
const QString BashTool = R"("tool_name":"Bash","tool_use_id":"t1","tool_input":{"command":"make"})";

} // namespace

TEST(AgentSessionStore, FollowsATurnFromPromptThroughToolsToTheFinishedAlert)
{
    Fixture f;
    f.Transcripts["/t/s1.jsonl"] = {.LastAssistantText = "All done.\nDetails follow"};
    const auto start =
        f.Send(Hook("UserPromptSubmit", R"("prompt":"Fix the build","transcript_path":"/t/s1.jsonl")"));
    // An event that needs no decision releases its relay immediately and with no reply, so the
    // agent is not held up.
    EXPECT_TRUE(start->Answered);
    EXPECT_FALSE(start->Replied);
    EXPECT_EQ(f.Session().Phase, AgentPhase::Thinking);
    EXPECT_EQ(f.Session().Title, "Fix the build");
    EXPECT_EQ(f.Verified, std::vector{AgentKind::Claude});
    EXPECT_EQ(f.Resolving, QStringList{"s1"});
    // The host is found from the parents recorded on arrival, not from a relay that has ended by then.
    EXPECT_EQ(f.Chains, (std::vector<AgentAncestry>{{{100, 50, "Calvetra"}, {50, 1, "claude"}}}));

    f.Send(Hook("PreToolUse", BashTool));
    EXPECT_EQ(f.Session().Phase, AgentPhase::Working);
    EXPECT_EQ(f.Session().StatusLine(), "Run make");
    EXPECT_TRUE(f.Store.IsWorkingActivityActive());
    f.Send(Hook("PostToolUse", BashTool + R"(,"tool_response":{"stdout":"ok\n"})"));
    EXPECT_EQ(f.Session().Steps.at(0).State, AgentStepState::Done);
    EXPECT_EQ(f.Session().Steps.at(0).Detail->Note, "ok");
    // With no step running any more the session falls back from Working to Thinking, since the
    // turn itself goes on.
    EXPECT_EQ(f.Session().Phase, AgentPhase::Thinking);

    // Stop names no transcript, so the path remembered from the prompt event is read. The alert
    // shows the first line of its last message, "All done.", without the details below it.
    f.Send(Hook("Stop"));
    EXPECT_EQ(f.Session().Phase, AgentPhase::Done);
    ASSERT_TRUE(f.Store.CurrentAlert());
    EXPECT_EQ(f.Store.CurrentAlert()->Kind, AgentAlertKind::Finished);
    EXPECT_EQ(f.Store.CurrentAlert()->Detail, "All done.");
    EXPECT_EQ(f.Raised.size(), 1u);

    // The finished alert goes after three seconds.
    f.Clock.Advance(2.9s);
    f.Store.Sweep();
    EXPECT_TRUE(f.Store.CurrentAlert());
    f.Clock.Advance(0.2s);
    f.Store.Sweep();
    EXPECT_FALSE(f.Store.CurrentAlert());
}

TEST(AgentSessionStore, HoldsOnePermissionRequestAndAnswersIt)
{
    Fixture f;
    f.Send(Hook("PreToolUse", BashTool));
    const auto first = f.Send(Hook("PermissionRequest", BashTool));
    EXPECT_FALSE(first->Answered);
    // A session holds one open request. The newer one takes its place, and the older relay is
    // released without a decision, so it does not wait for ever.
    const auto second = f.Send(Hook("PermissionRequest", BashTool + R"(,"permission_suggestions":[{"a":1}])"));
    EXPECT_TRUE(first->Answered);
    EXPECT_FALSE(first->Replied);
    EXPECT_EQ(f.Session().Phase, AgentPhase::NeedsPermission);
    // The requests carry the id of the step that is already running, so they attach to it rather
    // than add steps.
    EXPECT_EQ(f.Session().Steps.size(), 1u);
    EXPECT_EQ(f.Store.FocusSessionId(), "s1");
    ASSERT_TRUE(f.Store.CurrentAlert());
    EXPECT_EQ(f.Store.CurrentAlert()->Title, "Claude needs permission");
    EXPECT_EQ(f.Store.CurrentAlert()->Detail, "Run command · make");

    // A card still drawn for the request that a parallel call replaced answers nothing.
    const Guid drawn = f.Session().Permission->Id;
    const auto third = f.Send(Hook("PermissionRequest", BashTool + R"(,"permission_suggestions":[{"a":1}])"));
    // The id belongs to the second request, which the third has replaced by now. Matching on the
    // session alone would approve a request the user has not seen.
    f.Store.Decide(AgentPermissionDecision::Allow, "s1", drawn);
    EXPECT_FALSE(third->Answered);
    EXPECT_EQ(f.Session().Phase, AgentPhase::NeedsPermission);

    // The suggestion [{"a":1}] from the request comes back as updatedPermissions, which is what
    // makes the approval permanent.
    f.Store.Decide(AgentPermissionDecision::AllowAlways, "s1", f.Session().Permission->Id);
    ASSERT_TRUE(third->Replied);
    EXPECT_EQ(
        third->Replied->Write(),
        R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow","updatedPermissions":[{"a":1}]}}})");
    // The phase is Working and not Thinking because the allowed step has yet to report its result.
    EXPECT_EQ(f.Session().Phase, AgentPhase::Working);
    EXPECT_FALSE(f.Store.CurrentAlert());
    EXPECT_TRUE(f.Store.PendingPermissions().empty());
}

TEST(AgentSessionStore, AnswersAQuestionWithTheChosenLabel)
{
    Fixture f;
    // A question arrives as a permission request for the tool AskUserQuestion, yet it is shown as
    // an input alert.
    const auto call =
        f.Send(Hook("PermissionRequest", R"("tool_name":"AskUserQuestion","tool_input":{"questions":[
        {"question":"Which?","options":[{"label":"Left"}]}]})"));
    EXPECT_EQ(f.Store.CurrentAlert()->Kind, AgentAlertKind::Input);
    EXPECT_EQ(f.Store.CurrentAlert()->Title, "Claude has a question");
    f.Store.Answer("Left", "s1");
    ASSERT_TRUE(call->Replied);
    // The answer travels as an allow with changed input, in which answers maps the question's text
    // to the chosen label.
    const Json& decision = (*call->Replied)["hookSpecificOutput"]["decision"];
    EXPECT_EQ(decision["behavior"].AsString(), "allow");
    EXPECT_EQ(decision["updatedInput"]["answers"]["Which?"].AsString(), "Left");
    EXPECT_EQ(f.Session().Phase, AgentPhase::Thinking);
}

TEST(AgentSessionStore, ReleasesAWaitingRequestWhenTheAgentGoesAhead)
{
    Fixture f;
    f.Send(Hook("PreToolUse", BashTool));
    const auto call = f.Send(Hook("PermissionRequest", BashTool));
    // A result for the same tool call proves that the decision was made elsewhere. The waiting
    // relay is then released without a reply, and its alert goes too.
    f.Send(Hook("PostToolUse", BashTool));
    EXPECT_TRUE(call->Answered);
    EXPECT_FALSE(call->Replied);
    EXPECT_EQ(f.Session().Phase, AgentPhase::Thinking);
    EXPECT_FALSE(f.Store.CurrentAlert());
}

TEST(AgentSessionStore, NotificationsAskForInputOnlyWhenNothingCanBeAnsweredHere)
{
    Fixture f;
    const auto pending = f.Send(Hook("PermissionRequest", BashTool));
    const Guid shown = f.Store.CurrentAlert()->Id;
    // This session already has a request that can be answered here, so the notification must
    // neither replace its alert nor lower its phase to NeedsInput.
    f.Send(Hook("Notification",
                R"("notification_type":"permission_prompt","message":"Claude needs your permission")"));
    EXPECT_EQ(f.Store.CurrentAlert()->Id, shown);
    EXPECT_EQ(f.Session().Phase, AgentPhase::NeedsPermission);

    // The same type for a session without an open request has nothing to answer here, so it
    // becomes NeedsInput, and its newer alert takes over from that of s1.
    f.Send(Hook("Notification", R"("notification_type":"permission_prompt","message":"Allow?")", "s2"));
    EXPECT_EQ(f.Session("s2").Phase, AgentPhase::NeedsInput);
    EXPECT_EQ(f.Store.CurrentAlert()->SessionId, "s2");

    // Idle prompts and unknown types create the session but do not ask for attention. A
    // notification without a type, as sent further down, does.
    f.Send(Hook("Notification", R"("notification_type":"idle_prompt","message":"waiting")", "s3"));
    f.Send(Hook("Notification", R"("notification_type":"other","message":"hello")", "s3"));
    EXPECT_EQ(f.Session("s3").Phase, AgentPhase::Idle);
    f.Send(Hook("Notification", R"("message":"Pick one")", "s3"));
    EXPECT_EQ(f.Session("s3").Phase, AgentPhase::NeedsInput);
    EXPECT_EQ(f.Store.CurrentAlert()->Title, "Claude needs you");
}

TEST(AgentSessionStore, ShowsWaitingSessionsOneAfterAnother)
{
    Fixture f;
    f.Send(Hook("PermissionRequest", BashTool, "a"));
    // Both requests stay open and the newer one is shown. The request of a is not released,
    // because replacement works within one session.
    const auto b = f.Send(Hook("PermissionRequest", BashTool, "b"));
    EXPECT_EQ(f.Store.CurrentAlert()->SessionId, "b");
    // The relay of the shown request is killed: the other one's alert takes its place at the next sweep.
    b->Gone = true;
    f.Store.Sweep();
    EXPECT_TRUE(b->Answered);
    EXPECT_EQ(f.Session("b").Phase, AgentPhase::Working);
    ASSERT_TRUE(f.Store.CurrentAlert());
    // The alert for a is rebuilt from its request, which is still pending, without a new event
    // from that session.
    EXPECT_EQ(f.Store.CurrentAlert()->SessionId, "a");
    EXPECT_EQ(f.Store.CurrentAlert()->Kind, AgentAlertKind::Permission);
}

TEST(AgentSessionStore, AFinishedTurnNeverHidesAWaitingQuestion)
{
    Fixture f;
    f.Send(Hook("Notification", R"("message":"Pick one")", "a"));
    // The finished alert of b is not shown over a's open question, even though it is the newer of
    // the two.
    f.Send(Hook("Stop", {}, "b"));
    EXPECT_EQ(f.Store.CurrentAlert()->SessionId, "a");
    // The input alert collapses after twelve seconds and stays.
    f.Clock.Advance(12.1s);
    f.Store.Sweep();
    EXPECT_TRUE(f.Store.AlertCollapsed());
    EXPECT_TRUE(f.Store.CurrentAlert());
}

TEST(AgentSessionStore, KeepsQuietWhenTheUserSwitchedAlertsOff)
{
    Fixture f;
    // The switch silences alerts alone: the session still changes phase and the request stays open
    // to be decided.
    f.Settings.NotifyAttention = false;
    const auto call = f.Send(Hook("PermissionRequest", BashTool));
    EXPECT_EQ(f.Session().Phase, AgentPhase::NeedsPermission);
    EXPECT_FALSE(call->Answered);
    EXPECT_FALSE(f.Store.CurrentAlert());
    EXPECT_TRUE(f.Raised.empty());
}

TEST(AgentSessionStore, SweepsDeadStaleAndSilentSessions)
{
    Fixture f;
    EXPECT_FALSE(f.Store.HasUpkeep());
    f.Send(Hook("UserPromptSubmit", {}, "thinking"));
    f.Send(Hook("PreToolUse", BashTool, "working"));
    f.Send(Hook("SessionStart", {}, "dead"));
    // Both sessions get the same dead process, so the open request is the one difference that
    // explains why the first sweep keeps "waiting" and removes "dead".
    f.Store.SetHost("dead", {.AgentPid = 4242}, "");
    f.Send(Hook("PermissionRequest", BashTool, "waiting"));
    f.Store.SetHost("waiting", {.AgentPid = 4242}, "");
    f.Dead.insert(4242);
    f.Store.Sweep();
    EXPECT_FALSE(f.Store.Session("dead"));
    EXPECT_TRUE(f.Store.Session("waiting"));

    // Exactly five minutes is still within the limit for a thinking session. One second more makes
    // it idle.
    f.Clock.Advance(5min);
    f.Store.Sweep();
    EXPECT_EQ(f.Session("thinking").Phase, AgentPhase::Thinking);
    f.Clock.Advance(1s);
    f.Store.Sweep();
    EXPECT_EQ(f.Session("thinking").Phase, AgentPhase::Idle);
    // A running tool may be silent for longer: this session is still Working after 5 min 1 s but
    // idle after 15 min 1 s.
    EXPECT_EQ(f.Session("working").Phase, AgentPhase::Working);
    f.Clock.Advance(10min);
    f.Store.Sweep();
    EXPECT_EQ(f.Session("working").Phase, AgentPhase::Idle);
    // By now 31 min 1 s have passed since the last event, and the idle session is dropped. The one
    // with an open request outlives both its silence and its dead process.
    f.Clock.Advance(16min);
    f.Store.Sweep();
    EXPECT_FALSE(f.Store.Session("thinking"));
    EXPECT_TRUE(f.Store.Session("waiting"));

    const int before = f.Changes;
    // A sweep that finds nothing to do must not signal Changed, or listeners would redraw on each
    // tick.
    f.Store.Sweep();
    EXPECT_EQ(f.Changes, before);

    // Nothing is left to sweep once the last session has ended, with its request and its alert.
    EXPECT_TRUE(f.Store.HasUpkeep());
    f.Send(Hook("SessionEnd", {}, "waiting"));
    EXPECT_FALSE(f.Store.HasUpkeep());
}

TEST(AgentSessionStore, NoticesAnInterruptedTurnUnlessTheSessionMovedOn)
{
    Fixture f;
    f.Transcripts["/t/i.jsonl"] = {.Interrupted = true};
    f.Send(Hook("PreToolUse", BashTool + R"(,"transcript_path":"/t/i.jsonl")"));
    // Nine seconds is far short of the silence limits, so it is the interrupted transcript that
    // makes the session idle. Its running step is closed as Failed, since no result will come.
    f.Clock.Advance(9s);
    f.Store.Sweep();
    EXPECT_EQ(f.Session().Phase, AgentPhase::Idle);
    EXPECT_EQ(f.Session().Steps.at(0).State, AgentStepState::Failed);
}

TEST(AgentSessionStore, NamesSessionsWithoutAnIdAfterTheRelay)
{
    Fixture f;
    // Without a session id the name is built from the agent and the relay's process id, here
    // claude-321.
    f.Send(R"({"hook_event_name":"SessionStart"})", AgentKind::Claude, 321);
    EXPECT_TRUE(f.Store.Session("claude-321"));
    // This event has a type and hyphenated members in place of hook_event_name, and is treated as
    // the end of a turn. With no relay the process id is 0, hence codex-0.
    const auto rollout = f.Send(R"({"type":"agent-turn-complete","last-assistant-message":"Done here"})",
                                AgentKind::Codex, 0, false);
    EXPECT_EQ(f.Session("codex-0").Phase, AgentPhase::Done);
    EXPECT_EQ(f.Session("codex-0").LastMessage, "Done here");
    EXPECT_EQ(f.Session("codex-0").Cwd, "");
    // Rollout calls never verify a hook nor look for a host.
    EXPECT_EQ(f.Verified, std::vector{AgentKind::Claude});
    EXPECT_EQ(f.Resolving, QStringList{"claude-321"});
}

TEST(AgentSessionStore, LetsTheHookTakeOverACodexSessionFromItsRolloutFile)
{
    Fixture f;
    f.Send(R"({"hook_event_name":"UserPromptSubmit","session_id":"r","transcript_path":"C:\\codex\\a.jsonl"})",
           AgentKind::Codex, 0, false);
    EXPECT_TRUE(f.Followed.empty());
    // Same file, other spelling: C:\codex\a.jsonl and c:/CODEX/a.jsonl match when case and
    // separators are ignored. The hook's session therefore replaces the one built from the file,
    // and the path is reported as the hook wrote it.
    f.Send(R"({"hook_event_name":"UserPromptSubmit","session_id":"h","transcript_path":"c:/CODEX/a.jsonl"})",
           AgentKind::Codex);
    EXPECT_EQ(f.Followed, QStringList{"c:/CODEX/a.jsonl"});
    EXPECT_FALSE(f.Store.Session("r"));
    EXPECT_TRUE(f.Store.Session("h"));
}

TEST(AgentSessionStore, KeepsFortyStepsAndReplacesARepeatedOne)
{
    Fixture f;
    // Forty-one calls, t0 to t40, are one more than the limit, so the oldest, t0, drops out and t1
    // moves to the front.
    for (int index = 0; index < 41; ++index)
        f.Send(Hook("PreToolUse", QString(R"("tool_name":"Read","tool_use_id":"t%1")").arg(index)));
    EXPECT_EQ(f.Session().Steps.size(), 40u);
    EXPECT_EQ(f.Session().Steps.front().Id, "t1");
    // A known id overwrites its step in place: with t1 at index 0, t5 stays at index 4 and no step
    // is pushed out.
    f.Send(Hook("PreToolUse", R"("tool_name":"Grep","tool_use_id":"t5")"));
    EXPECT_EQ(f.Session().Steps.at(4).ToolName, "Grep");
}

TEST(AgentSessionStore, AcknowledgingAndReplyingMoveTheSessionOn)
{
    Fixture f;
    f.Send(Hook("Notification", R"("message":"Pick one")"));
    // Acknowledging closes the question without sending text, so the session is Done, not
    // Thinking.
    f.Store.Acknowledge("s1");
    EXPECT_EQ(f.Session().Phase, AgentPhase::Done);
    EXPECT_FALSE(f.Store.CurrentAlert());

    const int before = f.Changes;
    // A blank reply and an unknown session are ignored without a signal. The late SetHost matters
    // most, since a host may be resolved after its session has ended, and it must not bring that
    // session back.
    f.Store.NoteReplySent("   ", "s1");
    f.Store.NoteReplySent("go on", "missing");
    f.Store.SetHost("missing", {.AgentPid = 7}, "gone");
    EXPECT_EQ(f.Changes, before);
    f.Store.NoteReplySent("  go on ", "s1");
    EXPECT_EQ(f.Session().Prompt, "go on");
    EXPECT_EQ(f.Session().Phase, AgentPhase::Thinking);

    // An empty session name does not become the title, which remains the last folder of /work/app.
    f.Store.SetHost("s1", {.AgentPid = 7}, "");
    EXPECT_EQ(f.Session().Title, "app");
    EXPECT_EQ(f.Session().Host.AgentPid, 7);
}

TEST(AgentSessionStore, MakesPromptsAndMessagesReadable)
{
    // A prompt that opens with injected tags is cleaned: the reminder and the command name go
    // together with their content, while <b> loses its tags and leaves its text on a new line.
    EXPECT_EQ(
        AgentSessionStore::ReadablePrompt(
            "<system-reminder>\nignore\n</system-reminder>\n<command-name>x</command-name>  Fix <b>it</b>\n"),
        "Fix\nit");
    // Tag names may contain letters beyond ASCII, and the text inside the unknown tag is kept.
    EXPECT_EQ(AgentSessionStore::ReadablePrompt("<command-née>x</command-née><tag-été>Fix</tag-été>"), "Fix");
    // Ordinary text that merely contains markup is the user's own and stays as typed.
    EXPECT_EQ(AgentSessionStore::ReadablePrompt("Keep <b>markup</b>"), "Keep <b>markup</b>");
    EXPECT_EQ(AgentSessionStore::ReadablePrompt("  "), std::nullopt);
    EXPECT_EQ(AgentSessionStore::FirstLine("\r\n\nfirst\nsecond"), "first");
    // A long line is cut, here from 130 characters to 120.
    EXPECT_EQ(AgentSessionStore::FirstLine(QString(130, 'x')).size(), 120);
    // A paragraph of blanks is skipped, the Markdown marks are removed, and a blank line ends the
    // text even with CRLF endings.
    EXPECT_EQ(AgentSessionStore::FirstParagraph("\n\n  \n\n**Bold** `code`\r\n\r\nnext"), "Bold code");
    EXPECT_EQ(AgentSessionStore::JoinNonEmpty({"a", "", "b"}), "a · b");
}
