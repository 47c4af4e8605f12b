/*
 * Checks what the agent views compute from plain session and usage data, mostly without drawing
 * anything. The static functions Rows, UsageRows and Caption turn an AgentSession, a list of
 * AIProviderStatus and the widget settings into rows whose ids, glyphs, tints and captions are
 * compared directly. Small builders supply the sessions and statuses, so a test sets just the
 * fields its rule depends on. The launcher test passes its own clipboard writer, which lets it see
 * both outcomes without the system clipboard. Only the spinner test builds a real element tree,
 * because it counts registrations with the shared SpinClock.
 */
#include "VorleQuib.App/Features/Agents/AgentActivityLayout.h"
#include "VorleQuib.App/Features/Agents/AgentSessionLauncher.h"
#include "VorleQuib.App/Features/Agents/AgentVisuals.h"
#include "VorleQuib.App/Features/Agents/AgentsView.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"

#include "VorleQuib.Core/Agents/AgentText.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"
#include "VorleQuib.Ui/Controls/SpinClock.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include "VorleQuib.Ui/Fixtures.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

// The number becomes the step's Id, and a row made from a step carries that Id, so a test can tell
// from the id alone which steps were kept and in what order.
AgentStep Step(int n, AgentStepState state, const QString& tool = "Bash")
{
    AgentStep step;
    step.Id = QString::number(n);
    step.Title = "step " + QString::number(n);
    step.ToolName = tool;
    step.State = state;
    return step;
}

// Reduces rows to their ids in display order, so that one comparison covers count, order and kind
// of row. The closing rows have word ids such as "idle", "prompt" and "done", which cannot collide
// with the numeric ids of steps.
QStringList Ids(const std::vector<AgentsView::StepRow>& rows)
{
    QStringList ids;
    for (const auto& row : rows)
        ids << row.Id;
    return ids;
}

} // namespace

TEST(AgentsView, ShowsTheLastTwelveStepsAndWhatTheSessionWaitsFor)
{
    AgentSession session;
    session.Kind = AgentKind::Codex;
    session.Phase = AgentPhase::Thinking;
    // Twenty steps against a limit of twelve leave steps 9 to 20 at indices 0 to 11. The row for
    // the thinking phase is added after the cut, so it takes no step's place and the total is
    // thirteen.
    for (int n = 1; n <= 20; ++n)
        session.Steps.push_back(Step(n, AgentStepState::Done));
    const auto rows = AgentsView::Rows(session);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows.front().Id, "9");
    EXPECT_EQ(rows[11].Id, "20");
    EXPECT_EQ(rows.back().Id, "thinking");
    EXPECT_TRUE(rows.back().Emphasized);
    // A step that is done takes the tint of the session's agent kind. Failed and waiting steps
    // have colours of their own, tested below.
    EXPECT_EQ(rows.front().Tint, AgentVisuals::Tint(AgentKind::Codex));

    // Without steps: the prompt's first line, cut at 120 characters, then how the turn ended.
    const struct {
        AgentPhase phase;
        std::optional<QString> prompt;
        // The ids expected in order. An empty list means the session yields no rows at all, as for
        // Working, where even an existing prompt is left out.
        QStringList ids;
    } closing[] = {
        {AgentPhase::Idle, std::nullopt, {"idle"}},
        {AgentPhase::Done, QString(130, 'p'), {"prompt", "done"}},
        {AgentPhase::NeedsInput, QStringLiteral("Ship it"), {"prompt", "done"}},
        {AgentPhase::Working, QStringLiteral("Ship it"), {}},
    };
    for (const auto& [phase, prompt, ids] : closing) {
        AgentSession bare;
        bare.Phase = phase;
        bare.Prompt = prompt;
        const auto made = AgentsView::Rows(bare);
        // The phase is printed as a number on failure, since the loop would otherwise not tell
        // which case broke.
        EXPECT_EQ(Ids(made), ids) << int(phase);
        if (phase == AgentPhase::Done) {
            // The ellipsis counts towards the limit: 130 characters become 119 and the ellipsis,
            // 120 in all.
            EXPECT_EQ(made.front().Title, QString(119, 'p') + QChar(0x2026));
            EXPECT_EQ(made.back().Tint, AgentVisuals::Green);
        }
    }
}

TEST(AgentsView, MarksTheStepThatWaitsForPermissionAndFailedSteps)
{
    AgentSession session;
    session.Phase = AgentPhase::NeedsPermission;
    auto request = std::make_shared<AgentPermissionRequest>();
    request->ToolName = "Bash";
    session.Permission = request;
    // Two steps are running, but only the third has the tool name of the pending request. The
    // match on "Bash" moves the warning there, while "Read" keeps the plain running glyph. A
    // failed step keeps its red cancel glyph whatever the session waits for.
    session.Steps = {Step(1, AgentStepState::Failed, "Edit"), Step(2, AgentStepState::Running, "Read"),
                     Step(3, AgentStepState::Running, "Bash")};
    const auto rows = AgentsView::Rows(session);
    // Three steps give three rows: with steps present, waiting for permission adds no closing row,
    // unlike the thinking phase.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Glyph, char32_t(Glyphs::Cancel));
    EXPECT_EQ(rows[0].Tint, AgentVisuals::Red);
    EXPECT_EQ(rows[1].Glyph, char32_t(Glyphs::PlaySolid));
    EXPECT_EQ(rows[2].Glyph, char32_t(Glyphs::Warning));
    EXPECT_EQ(rows[2].Tint, AgentVisuals::Orange);
}

TEST(AgentsView, RebuildsARegionOnlyWhenItsKeyChanged)
{
    // Changed compares and stores in one call: it writes the new key into its first argument when
    // it differs. The caller must therefore rebuild whenever it returns true, because asking again
    // with the same key returns false.
    QString key;
    EXPECT_TRUE(AgentsView::Changed(key, "a|1"));
    EXPECT_FALSE(AgentsView::Changed(key, "a|1"));
    EXPECT_TRUE(AgentsView::Changed(key, "a|2"));
    EXPECT_EQ(key, "a|2");
}

TEST(AgentActivityLayout, GivesEachAlertKindItsLookAndTheWingsTheirRoom)
{
    EXPECT_EQ(AgentActivityLayout::Symbol(AgentAlertKind::Permission), char32_t(Glyphs::Warning));
    EXPECT_EQ(AgentActivityLayout::Symbol(AgentAlertKind::Input), char32_t(Glyphs::Help));
    EXPECT_EQ(AgentActivityLayout::Tint(AgentAlertKind::Finished), AgentVisuals::Green);
    EXPECT_EQ(AgentActivityLayout::Tint(AgentAlertKind::Input), AgentVisuals::Orange);
    // Island is left at its default here, so the pill is laid out as a cut-out: a compact wing of
    // 35 and no inset at the outer edge.
    const ClosedPill cutOut{.Width = 200};
    EXPECT_EQ(AgentActivityLayout::CompactWing(cutOut), 35);
    EXPECT_EQ(AgentActivityLayout::Leading(cutOut).Left, 0);
    const ClosedPill island{.Width = 200, .Island = true};
    const Thickness leading = AgentActivityLayout::Leading(island);
    const Thickness trailing = AgentActivityLayout::Trailing(island);
    // On the island the outer edges, left of the leading wing and right of the trailing one, get
    // the same inset. The inner sides match each other too, so the two wings mirror each other
    // around the pill.
    EXPECT_DOUBLE_EQ(leading.Left, 7.18);
    EXPECT_DOUBLE_EQ(trailing.Right, 7.18);
    EXPECT_DOUBLE_EQ(leading.Right, trailing.Left);
    // Before the service starts there is no store: the wings keep their width and there is no bubble.
    AgentWorkingPresenter working;
    // The footprint must agree with CompactWing for the same pill, even with no data to show.
    EXPECT_EQ(working.Footprint(cutOut).Wing, 35);
    EXPECT_FALSE(working.HasCompactView());
    AgentAlertPresenter alert;
    EXPECT_EQ(alert.Footprint(cutOut).Below, 0);
}

TEST(AgentSessionLauncher, TriesNothingWithoutAClipboardAndOnlyCopiesWithoutTheSessionsConsole)
{
    QObject owner;
    // An empty optional reports that nothing was done with the text; a value names what was done.
    // Collecting the answers in a list also reveals a callback that fires twice or not at all.
    std::vector<std::optional<AgentSessionLauncher::ReplyOutcome>> outcomes;
    const auto done = [&](std::optional<AgentSessionLauncher::ReplyOutcome> outcome) {
        outcomes.push_back(outcome);
    };
    AgentSession session;
    session.Id = "s1";
    // The reply box keeps a text that is nowhere else, so the caller must not count it as copied.
    AgentSessionLauncher::Reply(owner, "make it so", session, done,
                                [](const QString&) { throw ClipboardReadError("the clipboard is held"); });
    // A session without a known host: the text waits on the clipboard for the user.
    QString written;
    // The writer stands in for the clipboard and returns normally, which Reply takes as success;
    // the one above throws, which Reply has to catch and turn into an empty outcome.
    AgentSessionLauncher::Reply(owner, "make it so", session, done,
                                [&](const QString& text) { written = text; });
    // No event loop runs between the calls and this check, so both replies must have answered
    // before Reply returned, in the order they were made.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes[0]);
    EXPECT_EQ(outcomes[1], AgentSessionLauncher::ReplyOutcome::Copied);
    EXPECT_EQ(written, "make it so");
}

namespace {

// Without a used value the status has no usage window, so it is a detected provider whose
// remaining share is unknown.
AIProviderStatus Detected(AIProvider provider, std::optional<double> used = std::nullopt)
{
    AIProviderStatus status(provider);
    status.Detected = true;
    if (used) {
        AIUsageWindow window("5h");
        window.SetUsedPercent(used);
        status.Windows.push_back(window);
    }
    return status;
}

AgentSession SessionOf(AgentKind kind, AgentPhase phase)
{
    AgentSession session;
    // The id follows the kind, so a Claude and a Codex session in the same list never share one.
    session.Id = kind == AgentKind::Codex ? "codex-1" : "claude-1";
    session.Kind = kind;
    session.Phase = phase;
    session.Title = "repo";
    return session;
}

std::vector<AIProvider> Providers(const std::vector<AgentsView::UsageRow>& rows)
{
    std::vector<AIProvider> providers;
    for (const auto& row : rows)
        providers.push_back(row.Provider);
    return providers;
}

} // namespace

TEST(AgentsView, UsagePageShowsTheMetersServicesBehindAgentsAtWork)
{
    AIUsageWidgetSettings settings;
    // Hiding removes a provider's meter, but not its row if an agent of that provider has a
    // session. Claude therefore stays in the list below and Zai, which has no session, drops out.
    settings.HiddenProviders = {AIProvider::Claude, AIProvider::Zai};
    AIProviderStatus undetected(AIProvider::Grok);
    const std::vector<AIProviderStatus> statuses = {Detected(AIProvider::Claude, 10), Detected(AIProvider::Zai),
                                                    undetected, Detected(AIProvider::Copilot, 58.5)};

    // Claude is hidden and Codex unknown to the meters, but both have sessions: Codex ends up first.
    const auto rows = AgentsView::UsageRows(
        statuses, settings,
        {SessionOf(AgentKind::Claude, AgentPhase::Working), SessionOf(AgentKind::Codex, AgentPhase::Idle)});
    // Of the four statuses only Copilot's gets a row by itself: Claude and Zai are hidden and Grok
    // was not detected. The two sessions then bring in Codex and Claude.
    EXPECT_EQ(Providers(rows),
              (std::vector<AIProvider>{AIProvider::Codex, AIProvider::Claude, AIProvider::Copilot}));
    // Claude's row comes from its session alone. The status passed in for it, with 10 percent
    // used, must not leak into the row because the provider is hidden.
    EXPECT_FALSE(rows[1].Status);
    ASSERT_TRUE(rows[1].Session);
    EXPECT_EQ(rows[1].CaptionColour, AgentVisuals::Tint(AgentKind::Claude));
    EXPECT_EQ(rows[0].Caption, Strings::Get("AIUsageIdle"));
    // 41.5 left: the caption rounds half away from zero, the row keeps the tenth.
    ASSERT_TRUE(rows[2].Percent);
    // The meter counts what is used and the row shows what is left: 100 - 58.5 = 41.5.
    EXPECT_DOUBLE_EQ(*rows[2].Percent, 41.5);
    EXPECT_EQ(rows[2].Caption, Strings::Format("AIUsagePercentLeft", "42"));
    EXPECT_FALSE(rows[2].Session);

    // Nothing shown and no session: no rows, so the page says no supported agent.
    settings.HiddenProviders = {AIProvider::Claude, AIProvider::Zai, AIProvider::Copilot};
    EXPECT_TRUE(AgentsView::UsageRows(statuses, settings, {}).empty());
}

TEST(AgentsView, UsageCaptionPrefersTheSessionThenTheMeters)
{
    const QColor faint(255, 255, 255, 102);
    AIProviderStatus working = Detected(AIProvider::Codex);
    working.Activity = AIAgentActivity::Working;
    AIProviderStatus failed = Detected(AIProvider::Codex);
    failed.Error = "401";
    const AgentSession done = SessionOf(AgentKind::Codex, AgentPhase::Done);
    const AgentSession waiting = SessionOf(AgentKind::Codex, AgentPhase::NeedsPermission);
    const AgentSession idle = SessionOf(AgentKind::Codex, AgentPhase::Idle);
    // The cases run down the order of precedence. A finished or waiting session wins over the
    // meters, even with 30 percent known. An idle session gives way to the percentage. With
    // neither a session nor a percentage, the activity decides, then an error, and last the idle
    // text. Either pointer may be null, and both are in the last case.
    const struct {
        const AIProviderStatus* status;
        const AgentSession* session;
        std::optional<double> percent;
        QString text;
        QColor colour;
    } cases[] = {
        {&working, &done, 30.0, AgentText::Localize("Done"), AgentVisuals::Green},
        {nullptr, &waiting, std::nullopt, waiting.StatusLine(), AgentVisuals::Orange},
        {&working, &idle, 30.0, Strings::Format("AIUsagePercentLeft", "30"), QColor(255, 255, 255, 128)},
        {&working, nullptr, std::nullopt, Strings::Get("AIUsageRunning"), AgentVisuals::Tint(AgentKind::Codex)},
        {&failed, nullptr, std::nullopt, Strings::Get("AgentsUnavailable"), faint},
        {nullptr, nullptr, std::nullopt, Strings::Get("AIUsageIdle"), faint},
    };
    for (const auto& c : cases) {
        const auto [text, colour] = AgentsView::Caption(AIProvider::Codex, c.status, c.session, c.percent);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(colour, c.colour);
    }
}

TEST(AgentVisuals, AgentsAreDrawnInTheirProvidersBrandTints)
{
    for (const AgentKind kind : {AgentKind::Claude, AgentKind::Codex}) {
        // Going from kind to provider and back must return the same kind, or a session would be
        // matched with another agent's usage row.
        EXPECT_EQ(AgentVisuals::Agent(AgentVisuals::Provider(kind)), kind);
        EXPECT_EQ(AgentVisuals::Tint(kind),
                  ProviderMarks::Color(AIProviderExtensions::BrandTint(AgentVisuals::Provider(kind)), 1));
    }
    // The mapping back is partial: a provider without an agent kind gives an empty optional, so
    // callers have to check it.
    EXPECT_FALSE(AgentVisuals::Agent(AIProvider::Cursor));
}

TEST(AgentVisuals, SpinnersPulsesAndRunningBarsTakeFramesOnlyWhileShown)
{
    // A closed panel collapses its workspace: what moves inside must then leave the frame callback alone.
    Testing::Room room({300, 100});
    auto& holder = room.Root->Add<Border>();
    auto& column = holder.Set<StackPanel>();
    column.Insert(*AgentVisuals::Spinner(Qt::white, 12, 2));
    Element& dot = column.Insert(*AgentVisuals::PulseDot(Qt::white, 6));
    // The flag tells a running bar from a finished one. With the spinner and the pulsing dot that
    // makes four visuals, of which three ask for frames.
    column.Insert(*AgentVisuals::SlidingBar(Qt::white, true));
    column.Insert(*AgentVisuals::SlidingBar(Qt::white, false));
    room.Layout();
    ASSERT_EQ(SpinClock::Spinners(), 3) << "a finished bar stands still";
    // The halo, 2.2 times the dot at its widest, lies within what is repainted each frame.
    EXPECT_GE(dot.boundingRect().width(), 6 * 2.2);

    // The collapse happens two levels above the moving elements, so they have to notice an
    // ancestor's visibility and not just their own.
    holder.SetCollapsed(true);
    EXPECT_EQ(SpinClock::Spinners(), 0);
    // With the last spinner gone the clock itself must stop, otherwise it would go on asking for
    // frames with nothing to move.
    EXPECT_FALSE(SpinClock::IsRunning());
    holder.SetCollapsed(false);
    EXPECT_EQ(SpinClock::Spinners(), 3);
    // Taking the subtree out of the room while it is visible is a second way to stop being shown,
    // and it must release the registrations just as collapsing does.
    room.Root->Remove(holder);
    EXPECT_EQ(SpinClock::Spinners(), 0);
}
