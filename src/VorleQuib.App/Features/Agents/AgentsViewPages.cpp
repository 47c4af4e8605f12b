/*
 * Draws the setup page, where agents are connected, and the usage page, where providers appear as
 * rings; both fill the same panel and share one redraw key. For the usage page, RenderUsage
 * gathers statuses, settings and sessions, UsageRows merges them into rows with a caption each,
 * and UsageAvatar draws one row. Nothing is rebuilt while the key stays the same. Taps store their
 * result in the view and then call Render, so a change shows only if it reaches the key or
 * switches the page.
 */
#include "VorleQuib.App/Features/Agents/AgentsView.h"

#include "VorleQuib.App/Features/AIUsage/AIUsageService.h"
#include "VorleQuib.App/Features/Agents/AgentVisuals.h"
#include "VorleQuib.App/Features/Agents/AgentsService.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Agents/AgentSessionStore.h"
#include "VorleQuib.Core/Agents/AgentText.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VorleQuib {

using namespace AgentVisuals;

namespace {

// Used for redraw keys only, so the words are not translated.
QString Bool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool Holds(const std::vector<AgentKind>& kinds, AgentKind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Asks the disk on each call, and RenderSetup calls it on each pass, so a folder created in the
// meantime is noticed at the next render. Any kind but Codex is looked up as Claude.
bool FolderFound(AgentKind kind)
{
    const CalvetraPaths& paths = AgentsService::Paths();
    return QFileInfo(kind == AgentKind::Codex ? paths.CodexDirectory : paths.ClaudeDirectory).isDir();
}

QColor ProviderColour(AIProvider provider)
{
    return ProviderMarks::Color(AIProviderExtensions::BrandTint(provider), 1);
}

/// A whole percent, halves away from zero.
QString PercentLeft(double percent)
{
    // 42.5 gives 43, and 42.4 gives 42.
    return Strings::Format("AIUsagePercentLeft", QString::number(std::llround(percent)));
}

} // namespace

// Offers both agents for connection. The wording changes once at least one is connected: from an
// introduction to a hint that no agent is running.
void AgentsView::RenderSetup()
{
    const AgentsSettings settings = AgentsService::Settings();
    // The prefix matters because RenderUsage writes to the same singleKey_: "setup|" and "usage"
    // can never match, so going from one page to the other always rebuilds the panel.
    QString key = "setup|" + connectError_.value_or(QString());
    // Three flags for each agent cover all that ConnectTile reads from settings and disk.
    for (const AgentKind kind : {AgentKind::Claude, AgentKind::Codex})
        key += '|' + Bool(Holds(settings.ConnectedAgents, kind)) + Bool(FolderFound(kind)) +
               Bool(Holds(settings.HooksVerified, kind));
    if (!Changed(singleKey_, key))
        return;
    const bool anyConnected = !settings.ConnectedAgents.empty();
    auto* stack = new StackPanel(Orientation::Vertical);
    stack->Spacing(9).VAlign(VerticalAlignment::Top);
    stack->Insert(*Text(Strings::Get(anyConnected ? "AgentsNoAgentRunning" : "AgentsSetupTitle"), 14,
                        QFont::Bold, Visuals::White(1), 1));
    stack->Insert(*Text(Strings::Get(anyConnected ? "AgentsStartInfo" : "AgentsSetupInfo"), 11.5, QFont::Medium,
                        Visuals::White(0.6), 2));
    auto& tiles = stack->Add<Grid>().Columns({Star, Star}).ColumnSpacing(8);
    tiles.Insert(*ConnectTile(AgentKind::Claude, settings));
    tiles.Insert(*ConnectTile(AgentKind::Codex, settings)).SetGridCell(0, 1);
    if (connectError_)
        stack->Insert(*Text(*connectError_, 11, QFont::Medium, BrushOf(Orange, 1), 1));
    single_->Clear();
    single_->Insert(*stack);
}

// Builds one agent's tile with its mark, its status and a button that connects or disconnects.
Element* AgentsView::ConnectTile(AgentKind kind, const AgentsSettings& settings)
{
    const bool connected = Holds(settings.ConnectedAgents, kind);
    const bool found = FolderFound(kind);
    const QString name = kind == AgentKind::Codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code");
    auto* grid = new Grid();
    grid->Columns({Auto, Star, Auto}).ColumnSpacing(8);
    grid->Insert(*ProviderMarks::Tile(Provider(kind), 28)).SetVerticalAlignment(VerticalAlignment::Center);
    auto& texts =
        grid->Add<StackPanel>(Orientation::Vertical).Spacing(1).Column(1).VAlign(VerticalAlignment::Center);
    texts.Insert(*Text(name, 12, QFont::DemiBold, Visuals::White(1), 1));
    // A connected Codex whose hooks are not yet verified gets a text of its own. When not
    // connected, the text depends on whether the agent's folder exists.
    const QString status = connected
                               ? Strings::Get(kind == AgentKind::Codex && !Holds(settings.HooksVerified, kind)
                                                  ? "AgentsConnectedTrustCodex"
                                                  : "AgentsConnected")
                               : Strings::Get(found ? "AgentsNotConnected" : "AgentsNotFound");
    texts.Insert(*Text(status, 10, QFont::Medium, connected ? BrushOf(Green, 1) : Visuals::White(0.5), 1))
        .ToolTip(status);
    const QString label = Strings::Get(connected ? "AgentsDisconnect" : "AgentsConnect");
    auto& button = grid->Add<Border>().Height(22).Padding({10, 0, 10, 0}).CornerRadius(11).Column(2);
    button.Background(connected ? Visuals::White(0.1) : BrushOf(AgentVisuals::Tint(kind), 1));
    button.VAlign(VerticalAlignment::Center);
    button.SetChild(Text(label, 11, QFont::DemiBold, connected ? Visuals::White(0.8) : BrushOf(Black, 1), 1));
    button.AccessibleName(label + " " + name).Role(AccessibleRole::Button);
    // A connected agent stays usable even if its folder has gone, so that it can still be
    // disconnected. Otherwise a missing folder dims the button and stops it from taking taps.
    const bool usable = found || connected;
    button.Opacity(usable ? 1 : 0.4).HitTestVisible(usable);
    // The handler asks for the opposite of the state that was drawn. An error, or its absence,
    // replaces the earlier one, and Render then picks up both the new flag and the message.
    AgentVisuals::OnTap(button, [this, kind, connected] {
        connectError_ = AgentsService::SetConnected(kind, !connected);
        Render();
    });
    auto* tile = new Border();
    tile->Padding({8, 8, 8, 8}).CornerRadius(14).Background(Visuals::White(0.06));
    tile->SetChild(grid);
    return tile;
}

// The first match wins, from the most pressing news to the least: a session that is active, needs
// attention or is done comes before any figure, and the provider's own status comes last. An idle
// session falls through, so its provider shows the percentage left.
std::pair<QString, QColor> AgentsView::Caption(AIProvider provider, const AIProviderStatus* status,
                                               const AgentSession* session, std::optional<double> percent)
{
    if (session && IsActive(session->Phase))
        return {session->StatusLine(), ProviderColour(provider)};
    if (session && NeedsAttention(session->Phase))
        return {session->StatusLine(), Orange};
    if (session && session->Phase == AgentPhase::Done)
        return {AgentText::Localize("Done"), Green};
    // Being ahead of the error test, a known percentage is still shown when the status also
    // carries an error.
    if (percent)
        return {PercentLeft(*percent), QColor(255, 255, 255, 128)};
    if (status && status->Activity == AIAgentActivity::Working)
        return {Strings::Get("AIUsageRunning"), ProviderColour(provider)};
    if (status && status->Error)
        return {Strings::Get("AgentsUnavailable"), QColor(255, 255, 255, 102)};
    return {Strings::Get("AIUsageIdle"), QColor(255, 255, 255, 102)};
}

// Works in three passes: a row for each visible provider, then rows for agents with a session but
// no row, then session, percentage and caption for them all.
std::vector<AgentsView::UsageRow> AgentsView::UsageRows(const std::vector<AIProviderStatus>& statuses,
                                                        const AIUsageWidgetSettings& settings,
                                                        const std::vector<AgentSession>& sessions)
{
    // The first session of an agent, in the store's order.
    const auto first = [&sessions](AgentKind kind) -> std::optional<AgentSession> {
        // Returns a copy, so a row does not depend on the sessions vector after this call.
        const auto found = std::find_if(sessions.begin(), sessions.end(),
                                        [kind](const AgentSession& session) { return session.Kind == kind; });
        return found == sessions.end() ? std::nullopt : std::optional(*found);
    };
    std::vector<UsageRow> rows;
    for (const AIProviderStatus& status : AIUsagePresentation::VisibleProviderStatuses(statuses))
        if (std::find(settings.HiddenProviders.begin(), settings.HiddenProviders.end(), status.Provider) ==
            settings.HiddenProviders.end())
            rows.push_back({status, std::nullopt, {}, status.Provider, std::nullopt, {}});
    // An agent at work shows even where the meters hide or lack its service; Codex ends up first.
    for (const AgentKind kind : {AgentKind::Claude, AgentKind::Codex}) {
        const AIProvider provider = Provider(kind);
        // Checked per agent, so one that already has a row keeps its place. With only a third
        // provider listed and sessions of both agents, the rows become Codex, Claude, then that
        // provider.
        const bool present = std::any_of(rows.begin(), rows.end(),
                                         [provider](const UsageRow& row) { return row.Provider == provider; });
        // Any session will do here, even an idle one. Such a row has no status and therefore no
        // percentage, and its ring is drawn empty.
        if (!present && first(kind))
            rows.insert(rows.begin(), {std::nullopt, std::nullopt, {}, provider, std::nullopt, {}});
    }
    for (UsageRow& row : rows) {
        // Providers that match no agent keep an empty session, and their avatar cannot be tapped.
        if (const std::optional<AgentKind> kind = Agent(row.Provider))
            row.Session = first(*kind);
        if (row.Status)
            if (const AIUsageWindow* window =
                    AIUsageWidgetSettings::Pick(settings.LimitWindow, row.Status->Windows))
                row.Percent = window->RemainingPercent();
        // Has to come last, since the caption is chosen from the session and the percentage set
        // just above.
        std::tie(row.Caption, row.CaptionColour) = Caption(row.Provider, row.Status ? &*row.Status : nullptr,
                                                           row.Session ? &*row.Session : nullptr, row.Percent);
    }
    return rows;
}

// Draws the row of avatars, or a notice when there is no provider and no session to show.
void AgentsView::RenderUsage(AgentSessionStore& store)
{
    const auto settings = context_.Settings.Get<AIUsageWidgetSettings>(AIUsageWidgetSettings::Key);
    // Each agent's row follows its first session in the store's order.
    std::vector<AgentSession> sessions = store.SessionsFor(AgentKind::Claude);
    // Codex sessions go behind those of Claude. Only the order within one kind counts, because
    // UsageRows searches by kind.
    std::ranges::move(store.SessionsFor(AgentKind::Codex), std::back_inserter(sessions));
    const std::vector<UsageRow> rows = UsageRows(AIUsageService::Store().Statuses(), settings, sessions);
    QString key = "usage";
    for (const UsageRow& row : rows) {
        // The percentage is rounded to tenths, so a move from 42.31 to 42.34 redraws nothing. A
        // missing one counts as -1, which keeps it apart from a real 0.
        key += '|' + NameOf(row.Provider) +
               QString::number(row.Percent ? std::nearbyint(*row.Percent * 10) / 10 : -1.0) + row.Caption +
               row.CaptionColour.name(QColor::HexArgb);
        if (row.Session)
            key += Bool(NeedsAttention(row.Session->Phase)) + Bool(IsActive(row.Session->Phase));
    }
    if (!Changed(singleKey_, key))
        return;
    single_->Clear();
    if (rows.empty()) {
        auto& empty = single_->Add<StackPanel>(Orientation::Vertical).Spacing(8).Centered();
        empty.Insert(*Icon(Glyphs::Contact, 26, Visuals::White(0.45))).HAlign(HorizontalAlignment::Center);
        empty.Insert(*Text(Strings::Get("AgentsNoSupportedAgent"), 13, QFont::DemiBold, Visuals::White(1), 1))
            .HAlign(HorizontalAlignment::Center);
        empty
            .Insert(
                *Text(Strings::Get("AgentsNoSupportedAgentInfo"), 11, QFont::Normal, Visuals::White(0.55), 3))
            .TextAlign(TextAlignment::Center)
            .MaxWidth(320)
            .HAlign(HorizontalAlignment::Center);
        return;
    }
    auto* avatars = new StackPanel(Orientation::Horizontal);
    avatars->Spacing(12).Margin({0, 6, 0, 0}).VAlign(VerticalAlignment::Top);
    for (const UsageRow& row : rows)
        avatars->Insert(*UsageAvatar(row));
    // Each avatar is 96 wide with a gap of 12, and the last has no gap. Five take 5 * 108 - 12 =
    // 528 and are centred; six take 636, so they scroll and start at the left edge.
    const double width = double(rows.size()) * 108 - 12;
    auto& viewer = single_->Add<ScrollViewer>().VerticalScrolling(false);
    viewer.HorizontalScrolling(width > 528);
    viewer.HorizontalBar().SetCollapsed(true);
    avatars->HAlign(width > 528 ? HorizontalAlignment::Left : HorizontalAlignment::Center);
    viewer.SetContent(avatars);
}

// Draws one provider as a ring around its mark, with name and caption below. Only a row with a
// session becomes a button.
Element* AgentsView::UsageAvatar(const UsageRow& row)
{
    const QColor tint = ProviderColour(row.Provider);
    auto* avatar = new StackPanel(Orientation::Vertical);
    avatar->Spacing(7).Width(96);
    avatar->SetBackground(Visuals::Clear);
    auto& ring = avatar->Add<Grid>().Size(62, 62).HAlign(HorizontalAlignment::Center);
    // The ring shows what remains, not what is used: 75 percent left fills three quarters. An
    // unknown percentage gives an empty ring.
    ring.Insert(
        *ProviderMarks::Ring(62, 4, row.Percent.value_or(0) / 100, BrushOf(tint, 1), BrushOf(tint, 0.2)));
    Element& tile = ring.Insert(*ProviderMarks::Tile(row.Provider, 33));
    tile.SetHorizontalAlignment(HorizontalAlignment::Center);
    tile.SetVerticalAlignment(VerticalAlignment::Center);
    const AgentSession* session = row.Session ? &*row.Session : nullptr;
    // The badge marks a session that waits for the user with an exclamation mark, and one at work
    // with a spinner. Waiting is tested first and wins if both hold.
    if (session && (NeedsAttention(session->Phase) || IsActive(session->Phase))) {
        const bool waiting = NeedsAttention(session->Phase);
        auto& badge =
            ring.Add<Border>().Size(waiting ? 17 : 18, waiting ? 17 : 18).CornerRadius(waiting ? 8.5 : 9);
        // Without hit testing the badge does not catch the pointer meant for the avatar beneath
        // it.
        badge.Background(BrushOf(waiting ? Orange : Black, 1)).HitTestVisible(false);
        badge.Align(HorizontalAlignment::Right, VerticalAlignment::Top).Margin({0, -2, -2, 0});
        if (waiting) {
            TextBlock* mark = Text("!", 10, QFont::ExtraBold, BrushOf(Black, 1), 1);
            mark->SetHorizontalAlignment(HorizontalAlignment::Center);
            badge.SetChild(mark);
        } else {
            Element* spinner = Spinner(tint, 12, 2);
            spinner->SetHorizontalAlignment(HorizontalAlignment::Center);
            spinner->SetVerticalAlignment(VerticalAlignment::Center);
            badge.SetChild(spinner);
        }
    }
    const QString name = AIProviderExtensions::Name(row.Provider);
    auto& texts = avatar->Add<StackPanel>(Orientation::Vertical).Spacing(2);
    texts.Insert(*Text(name, 12.5, QFont::DemiBold, Visuals::White(1), 1)).HAlign(HorizontalAlignment::Center);
    texts.Insert(*Text(row.Caption, 11, QFont::Medium, Brush(row.CaptionColour), 2))
        .TextAlign(TextAlignment::Center)
        .HAlign(HorizontalAlignment::Center);
    QString tip = name;
    // Windows with no known remainder are left out of the tooltip.
    if (row.Status)
        for (const AIUsageWindow& window : row.Status->Windows)
            if (const std::optional<double> left = window.RemainingPercent())
                tip += '\n' + window.Title + QStringLiteral(": ") + PercentLeft(*left);
    if (session)
        tip += '\n' + session->Title + QStringLiteral(" — ") + session->StatusLine();
    avatar->ToolTip(tip);
    avatar->AccessibleName(name);
    if (!session)
        return avatar;
    avatar->Role(AccessibleRole::Button);
    // The session's id is copied, as the row is gone by the time of the tap. Both fields are set
    // before Render, which then shows that session's progress page.
    return &AgentVisuals::OnTap(*avatar, [this, id = session->Id] {
        selectedId_ = id;
        page_ = Page::Progress;
        Render();
    });
}

} // namespace VorleQuib
