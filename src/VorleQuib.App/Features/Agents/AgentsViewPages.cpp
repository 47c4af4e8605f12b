#include "VorleQuib.App/Features/Agents/AgentsView.h"

#include "VorleQuib.App/Features/Agents/AgentVisuals.h"
#include "VorleQuib.App/Features/Agents/AgentsService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Agents/AgentSessionStore.h"
#include "VorleQuib.Core/Agents/AgentText.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QFileInfo>

namespace VorleQuib {

using namespace AgentVisuals;

namespace {

QString Bool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool Holds(const std::vector<AgentKind>& kinds, AgentKind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool FolderFound(AgentKind kind)
{
    const CalvetraPaths& paths = AgentsService::Paths();
    return QFileInfo(kind == AgentKind::Codex ? paths.CodexDirectory : paths.ClaudeDirectory).isDir();
}

/// The line under a usage avatar, from what the session does.
std::pair<QString, QColor> Caption(AgentKind kind, const AgentSession& session)
{
    if (IsActive(session.Phase))
        return {session.StatusLine(), AgentVisuals::Tint(kind)};
    if (NeedsAttention(session.Phase))
        return {session.StatusLine(), Orange};
    if (session.Phase == AgentPhase::Done)
        return {AgentText::Localize("Done"), Green};
    return {Strings::Get("AgentsIdle"), QColor(255, 255, 255, 102)};
}

} // namespace

void AgentsView::RenderSetup()
{
    const AgentsSettings settings = AgentsService::Settings();
    QString key = "setup|" + connectError_.value_or(QString());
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

Element* AgentsView::ConnectTile(AgentKind kind, const AgentsSettings& settings)
{
    const bool connected = Holds(settings.ConnectedAgents, kind);
    const bool found = FolderFound(kind);
    const QString name = kind == AgentKind::Codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code");
    auto* grid = new Grid();
    grid->Columns({Auto, Star, Auto}).ColumnSpacing(8);
    grid->Insert(*Tile(kind, 28));
    auto& texts =
        grid->Add<StackPanel>(Orientation::Vertical).Spacing(1).Column(1).VAlign(VerticalAlignment::Center);
    texts.Insert(*Text(name, 12, QFont::DemiBold, Visuals::White(1), 1));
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
    const bool usable = found || connected;
    button.Opacity(usable ? 1 : 0.4).HitTestVisible(usable);
    AgentVisuals::OnTap(button, [this, kind, connected] {
        connectError_ = AgentsService::SetConnected(kind, !connected);
        Render();
    });
    auto* tile = new Border();
    tile->Padding({8, 8, 8, 8}).CornerRadius(14).Background(Visuals::White(0.06));
    tile->SetChild(grid);
    return tile;
}

void AgentsView::RenderUsage(AgentSessionStore& store)
{
    // Each agent that has a session gets an avatar; Codex first, as the rows are put in front in turn.
    std::vector<std::pair<AgentKind, AgentSession>> rows;
    for (const AgentKind kind : {AgentKind::Claude, AgentKind::Codex}) {
        const std::vector<AgentSession> sessions = store.SessionsFor(kind);
        if (!sessions.empty())
            rows.insert(rows.begin(), {kind, sessions.front()});
    }
    QString key = "usage";
    for (const auto& [kind, session] : rows) {
        const auto [caption, colour] = Caption(kind, session);
        key += '|' + AgentName(kind) + "-1" + caption + colour.name(QColor::HexArgb) +
               Bool(NeedsAttention(session.Phase)) + Bool(IsActive(session.Phase));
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
    for (const auto& [kind, session] : rows)
        avatars->Insert(*UsageAvatar(kind, session));
    const double width = double(rows.size()) * 108 - 12;
    auto& viewer = single_->Add<ScrollViewer>().VerticalScrolling(false);
    viewer.HorizontalScrolling(width > 528);
    viewer.HorizontalBar().SetCollapsed(true);
    avatars->HAlign(width > 528 ? HorizontalAlignment::Left : HorizontalAlignment::Center);
    viewer.SetContent(avatars);
}

Element* AgentsView::UsageAvatar(AgentKind kind, const AgentSession& session)
{
    const auto [caption, colour] = Caption(kind, session);
    auto* avatar = new StackPanel(Orientation::Vertical);
    avatar->Spacing(7).Width(96);
    avatar->SetBackground(Visuals::Clear);
    auto& ring = avatar->Add<Grid>().Size(62, 62).HAlign(HorizontalAlignment::Center);
    ring.Insert(*Ring(62, 4, 0, AgentVisuals::Tint(kind)));
    ring.Insert(*Tile(kind, 33));
    if (NeedsAttention(session.Phase) || IsActive(session.Phase)) {
        const bool waiting = NeedsAttention(session.Phase);
        auto& badge =
            ring.Add<Border>().Size(waiting ? 17 : 18, waiting ? 17 : 18).CornerRadius(waiting ? 8.5 : 9);
        badge.Background(BrushOf(waiting ? Orange : Black, 1)).HitTestVisible(false);
        badge.Align(HorizontalAlignment::Right, VerticalAlignment::Top).Margin({0, -2, -2, 0});
        if (waiting) {
            TextBlock* mark = Text("!", 10, QFont::ExtraBold, BrushOf(Black, 1), 1);
            mark->SetHorizontalAlignment(HorizontalAlignment::Center);
            badge.SetChild(mark);
        } else {
            Element* spinner = Spinner(AgentVisuals::Tint(kind), 12, 2);
            spinner->SetHorizontalAlignment(HorizontalAlignment::Center);
            spinner->SetVerticalAlignment(VerticalAlignment::Center);
            badge.SetChild(spinner);
        }
    }
    const QString name = kind == AgentKind::Codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
    auto& texts = avatar->Add<StackPanel>(Orientation::Vertical).Spacing(2);
    texts.Insert(*Text(name, 12.5, QFont::DemiBold, Visuals::White(1), 1)).HAlign(HorizontalAlignment::Center);
    texts.Insert(*Text(caption, 11, QFont::Medium, Brush(colour), 2))
        .TextAlign(TextAlignment::Center)
        .HAlign(HorizontalAlignment::Center);
    avatar->ToolTip(name + "\n" + session.Title + QStringLiteral(" — ") + session.StatusLine());
    avatar->AccessibleName(name).Role(AccessibleRole::Button);
    return &AgentVisuals::OnTap(*avatar, [this, id = session.Id] {
        selectedId_ = id;
        page_ = Page::Progress;
        Render();
    });
}

} // namespace VorleQuib
