/*
 * Presents agent sessions as two live activities, one for work in progress and one for alerts, in
 * the wings of the closed shape, as a card under it and as a small compact view. Sync decides from
 * the session store which of the two show. The presenters then report the room they need and
 * create views whose callbacks read the store again on each call, so the views hold elements and a
 * little memory but no session data. Those callbacks compare a key or an alert id with the last
 * one drawn and rebuild elements only when it differs.
 */
#include "VorleQuib.App/Features/Agents/AgentActivityLayout.h"

#include "VorleQuib.App/Features/Agents/AgentVisuals.h"
#include "VorleQuib.App/Features/Agents/AgentsService.h"
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Agents/AgentSessionStore.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QStringList>

#include <chrono>

namespace VorleQuib {
namespace {

using namespace AgentVisuals;

double NowMilliseconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. Its values mean something
    // only as differences.
    return double(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

/// Replaces the grid's content by one centred element.
void Fill(Grid& grid, Element* content)
{
    grid.Clear();
    content->SetHorizontalAlignment(HorizontalAlignment::Center);
    content->SetVerticalAlignment(VerticalAlignment::Center);
    // Children of a grid without rows or columns share one cell, so whatever is inserted after
    // Fill lies on top of this element. The count and the mark inside the spinners rely on that.
    grid.Insert(*content);
}

AgentKind LeadKind(const AgentSessionStore& store)
{
    const std::vector<AgentKind> kinds = store.WorkingKinds();
    // The fallback gives callers a mark and a colour to draw even when no kind is working.
    return kinds.empty() ? AgentKind::Claude : kinds.front();
}

} // namespace

/// What the alert card needs across: its padding, the tile, a readable title and two buttons.
constexpr double CardWidth = 460;
/// Clear of the closed shape's round ends.
constexpr double CardInset = 30;

namespace AgentActivityLayout {

void Sync(AgentSessionStore& store)
{
    ActiveLiveActivities& active = LiveActivityCenter::Instance().Active();
    if (store.IsWorkingActivityActive())
        active.Show(LiveActivity::AgentWorking);
    else
        active.Hide(LiveActivity::AgentWorking);
    if (store.CurrentAlert())
        active.Show(LiveActivity::AgentAlert);
    else
        active.Hide(LiveActivity::AgentAlert);
    // Called even when the same activities stay shown, since the alert or the sessions behind them
    // may have changed.
    LiveActivityCenter::Instance().Invalidate();
}

double CompactWing(const ClosedPill& pill)
{
    return pill.Island ? IslandActivityLayout::CompactWing(22, 22) : 35;
}

Thickness Leading(const ClosedPill& pill)
{
    if (!pill.Island)
        return {};
    // Outer gap, mark and inner gap add up to the wing: a wing of 40 would give 7.18 + 22 + 10.82.
    // Trailing mirrors this, so the two must change together.
    return {7.18, 0, CompactWing(pill) - 7.18 - 22, 0};
}

Thickness Trailing(const ClosedPill& pill)
{
    if (!pill.Island)
        return {};
    return {CompactWing(pill) - 7.18 - 22, 0, 7.18, 0};
}

char32_t Symbol(AgentAlertKind kind)
{
    switch (kind) {
    case AgentAlertKind::Permission: return Glyphs::Warning;
    case AgentAlertKind::Input: return Glyphs::Help;
    case AgentAlertKind::Finished: return Glyphs::CompletedSolid;
    }
    // Reached only by a value outside the three kinds above.
    return Glyphs::Warning;
}

QColor Tint(AgentAlertKind kind)
{
    return kind == AgentAlertKind::Finished ? Green : Orange;
}

std::unique_ptr<LiveActivityCompactView> CompactView(LiveActivity activity)
{
    auto compact = std::make_unique<LiveActivityCompactView>();
    auto* grid = new Grid();
    grid->Size(20, 20).HitTestVisible(false);
    compact->View = grid;
    // Shared so that the key outlives a single call and copies of the callback see the same one.
    auto lastKey = std::make_shared<QString>();
    compact->Refresh = [grid, activity, lastKey] {
        AgentSessionStore* store = AgentsService::Store();
        if (!store)
            return;
        const std::optional<AgentAlert>& alert = store->CurrentAlert();
        const bool showsAlert = activity == LiveActivity::AgentAlert && alert;
        const std::vector<AgentSession> active = store->ActiveSessions();
        const AgentKind lead = active.empty() ? AgentKind::Claude : active.front().Kind;
        // The key holds just what the picture depends on. Two permission alerts in a row give the
        // same key and nothing is redrawn; the prefixes keep an alert from matching a working
        // state.
        const QString key =
            showsAlert ? "alert:" + QString::number(int(alert->Kind)) : "working:" + AgentName(lead);
        if (key == *lastKey)
            return;
        *lastKey = key;
        if (showsAlert) {
            Fill(*grid, Icon(Symbol(alert->Kind), 13, BrushOf(Tint(alert->Kind), 1)));
            return;
        }
        // The alert view also ends up here when its alert has gone. The spinner fills the 20-wide
        // grid and the mark is laid over its centre; Insert does not centre as Fill does, so that
        // is set by hand.
        Fill(*grid, Spinner(AgentVisuals::Tint(lead), 20, 2));
        Element* glyph = Glyph(lead, 6.5);
        glyph->SetHorizontalAlignment(HorizontalAlignment::Center);
        glyph->SetVerticalAlignment(VerticalAlignment::Center);
        grid->Insert(*glyph);
    };
    // Draws the first picture at once. Without a store the grid stays empty until a later Refresh
    // finds one.
    compact->Refresh();
    return compact;
}

void Open(IVorleHost& host, const std::optional<QString>& sessionId)
{
    // The session is set before the workspace opens, so it is already there to be read. Without a
    // store or an id the workspace opens all the same.
    if (AgentSessionStore* store = AgentsService::Store(); store && sessionId)
        store->SetFocusSessionId(*sessionId);
    host.Controller().Open(VorleMode::Agents, false);
}

} // namespace AgentActivityLayout

ActivityFootprint AgentWorkingPresenter::Footprint(const ClosedPill& pill)
{
    AgentSessionStore* store = AgentsService::Store();
    // Several kinds are drawn as stacked marks, at most 2 * 12 + 19 = 43 wide, which fit into 46.
    if (store && store->WorkingKinds().size() > 1)
        return {46, 0};
    return {AgentActivityLayout::CompactWing(pill), 0};
}

bool AgentWorkingPresenter::HasCompactView() const
{
    return AgentsService::Store() != nullptr;
}

std::unique_ptr<LiveActivityCompactView> AgentWorkingPresenter::CreateCompactView(double)
{
    return AgentActivityLayout::CompactView(LiveActivity::AgentWorking);
}

Element* AgentWorkingPresenter::StackedMarks(const std::vector<AgentKind>& kinds)
{
    const int count = int(std::min<std::size_t>(kinds.size(), 3));
    auto* canvas = new Grid();
    // Each further mark shows 12 of its width beside the one before: one mark takes 19, two 31,
    // three 43. The lower bound keeps an empty list at 19 rather than 7.
    canvas->Size(std::max(count - 1, 0) * 12 + 19, 19).HitTestVisible(false);
    // Runs backwards because later children are painted over earlier ones, which puts the first
    // kind on top.
    for (int i = count - 1; i >= 0; --i) {
        const AgentKind kind = kinds[std::size_t(i)];
        auto& cell = canvas->Add<Grid>().Size(19, 19).Margin({i * 12.0, 0, 0, 0});
        cell.SetHorizontalAlignment(HorizontalAlignment::Left);
        // Reaches 1.5 beyond the cell on each side, so a black rim separates a mark from the one
        // it overlaps.
        cell.Add<Ellipse>().Fill(BrushOf(Black, 1)).Margin({-1.5, -1.5, -1.5, -1.5});
        cell.Add<Ellipse>().Fill(QColor(33, 33, 33)).Stroke(BrushOf(AgentVisuals::Tint(kind), 0.55), 1);
        Element* mark =
            kind == AgentKind::Codex
                ? ProviderMarks::Create(AIProvider::Codex, 9.5, BrushOf(AgentVisuals::Tint(kind), 1))
                : PixelCrab(8.5 * 1.5, 8.5, BrushOf(AgentVisuals::Tint(kind), 1));
        mark->SetHorizontalAlignment(HorizontalAlignment::Center);
        mark->SetVerticalAlignment(VerticalAlignment::Center);
        cell.Insert(*mark);
    }
    return canvas;
}

std::unique_ptr<LiveActivityViews> AgentWorkingPresenter::CreateViews(const ClosedPill& pill)
{
    auto views = std::make_unique<LiveActivityViews>();
    auto* left = new Grid();
    auto* right = new Grid();
    auto& leftContent = left->Add<Grid>().Margin(AgentActivityLayout::Leading(pill));
    auto& rightContent = right->Add<Grid>().Margin(AgentActivityLayout::Trailing(pill));
    left->SetAccessibleName(Strings::Get("AgentsWorking"));
    views->LeftWing = left;
    views->RightWing = right;
    // Looks the sessions up at the time of the tap, so it opens the one that leads then, not the
    // one that led when the views were created.
    views->Open = [](IVorleHost& host) {
        AgentSessionStore* store = AgentsService::Store();
        const std::vector<AgentSession> active = store ? store->ActiveSessions() : std::vector<AgentSession>();
        AgentActivityLayout::Open(host,
                                  active.empty() ? std::nullopt : std::optional<QString>(active.front().Id));
    };
    auto signature = std::make_shared<QString>();
    views->Update = [left, &leftContent, &rightContent, pill, signature](const ClosedPill&) {
        AgentSessionStore* store = AgentsService::Store();
        if (!store)
            return;
        const std::vector<AgentSession> active = store->ActiveSessions();
        QStringList lines;
        // The tooltip is rebuilt before the key check below, because a status line can change
        // while kinds and count stay the same.
        for (const AgentSession& session : store->OrderedSessions())
            if (IsActive(session.Phase))
                lines << AgentName(session.Kind) + QStringLiteral(" · ") + session.StatusLine();
        left->SetToolTip(lines.join('\n'));
        const std::vector<AgentKind> kinds = store->WorkingKinds();
        QStringList names;
        for (const AgentKind kind : kinds)
            names << AgentName(kind);
        // Covers what the wings draw: the kinds in order and the number of sessions, as in
        // "A,B|3". Anything new drawn below that depends on other data has to join this key, or it
        // will go stale. Skipping equal keys also leaves the running spinner in place.
        const QString key = names.join(',') + '|' + QString::number(active.size());
        if (key == *signature)
            return;
        *signature = key;
        const AgentKind lead = LeadKind(*store);
        const bool several = kinds.size() > 1;
        // Stacked marks need nearly the whole wing, so the margin meant for a single 22-wide mark
        // is dropped, and restored when one kind remains.
        leftContent.SetMargin(several ? Thickness() : AgentActivityLayout::Leading(pill));
        Fill(leftContent, several ? StackedMarks(kinds) : Glyph(lead, 13));
        Fill(rightContent, Spinner(AgentVisuals::Tint(lead), 16, 2.2));
        // Inserted after Fill, so the number sits inside the spinner. A single session gets no
        // number.
        if (active.size() >= 2) {
            TextBlock* count =
                Text(QString::number(active.size()), 8.5, QFont::Bold, BrushOf(AgentVisuals::Tint(lead), 1), 1);
            count->Family(QStringLiteral("Segoe UI Variable Display"));
            count->SetHorizontalAlignment(HorizontalAlignment::Center);
            rightContent.Insert(*count);
        }
    };
    return views;
}

// With the card open, each wing takes half of what the closed shape lacks: a width of 180 gives
// (460 - 180) / 2 = 140 a side, while 300 would give 80 and is raised to 128. A collapsed alert
// needs only the small wings.
ActivityFootprint AgentAlertPresenter::Footprint(const ClosedPill& pill)
{
    AgentSessionStore* store = AgentsService::Store();
    // The card holds the tile, two lines and up to two buttons: on a narrow closed shape its wings grow until
    // the buttons fit rather than being cut off.
    if (store && store->CurrentAlert() && !store->AlertCollapsed())
        return {std::max(128.0, (CardWidth - pill.Width) / 2), 66};
    return {AgentActivityLayout::CompactWing(pill), 0};
}

LiveActivityContext AgentAlertPresenter::Describe(const LiveActivityContext& context)
{
    LiveActivityContext described = context;
    AgentSessionStore* store = AgentsService::Store();
    // Urgent unless a finished alert is known to be current; a missing store or alert counts as
    // urgent too.
    described.AgentAlertUrgent =
        !(store && store->CurrentAlert() && store->CurrentAlert()->Kind == AgentAlertKind::Finished);
    return described;
}

bool AgentAlertPresenter::CardStandsAlone() const
{
    // The same condition gives the card its room in Footprint, and Update shows the card by the
    // same collapsed flag. The three have to agree, or the card would be shown without its space.
    AgentSessionStore* store = AgentsService::Store();
    return store && store->CurrentAlert() && !store->AlertCollapsed();
}

bool AgentAlertPresenter::HasCompactView() const
{
    return AgentsService::Store() != nullptr;
}

std::unique_ptr<LiveActivityCompactView> AgentAlertPresenter::CreateCompactView(double)
{
    return AgentActivityLayout::CompactView(LiveActivity::AgentAlert);
}

namespace {

Border* CardButton(const QString& label, std::function<void()> action)
{
    // Deny is recognised by its label, so the caller has to pass the string of this same key. It
    // gets white text on a faint fill, the others black text on a solid one, which Update later
    // recolours.
    const bool deny = label == Strings::Get("AgentsDeny");
    auto* button = new Border();
    TextBlock* text = Text(label, 12.5, QFont::DemiBold, deny ? Visuals::White(1) : BrushOf(Black, 1), 1);
    button->Background(deny ? Visuals::White(0.14) : Visuals::White(1)).CornerRadius(15).Height(30);
    button->Padding({14, 0, 14, 0});
    button->SetChild(text);
    button->AccessibleName(label).Role(AccessibleRole::Button);
    // An empty action leaves the button drawn but without a tap handler.
    if (action)
        OnTap(*button, std::move(action));
    return button;
}

/// What the alert's views remember between updates.
struct AlertMemory {
    // Empty until the first update, so the first alert always counts as new.
    std::optional<Guid> LastId;
    // In steady-clock milliseconds; set when a new alert is drawn and read by the guard on Allow.
    double ShownAt = 0;
};

/// Answers the alert drawn; one presented since waits for its own card.
void Decide(AgentPermissionDecision decision, const AlertMemory& memory)
{
    AgentSessionStore* store = AgentsService::Store();
    // An empty LastId equals no real id, so a tap before the first drawing decides nothing.
    if (store && store->CurrentAlert() && store->CurrentAlert()->Id == memory.LastId)
        store->Decide(decision, store->CurrentAlert()->SessionId);
}

} // namespace

std::unique_ptr<LiveActivityViews> AgentAlertPresenter::CreateViews(const ClosedPill& pill)
{
    // Without a host the Open button gets no action of its own.
    return CreateViews(pill, nullptr);
}

std::unique_ptr<LiveActivityViews> AgentAlertPresenter::CreateViews(const ClosedPill& pill, IVorleHost& host)
{
    return CreateViews(pill, &host);
}

std::unique_ptr<LiveActivityViews> AgentAlertPresenter::CreateViews(const ClosedPill& pill, IVorleHost* host)
{
    auto views = std::make_unique<LiveActivityViews>();
    // One record shared by Update, which writes it, and the Deny and Allow handlers, which read it
    // to know which alert was on screen.
    auto memory = std::make_shared<AlertMemory>();

    auto* left = new Grid();
    auto& leftContent = left->Add<Grid>().Margin(AgentActivityLayout::Leading(pill));
    auto* right = new Grid();
    // Created without a symbol; Update sets it together with its colour once the alert is known.
    FontIcon& symbol = *Icon(0, 14, Visuals::White(1));
    symbol.SetHorizontalAlignment(HorizontalAlignment::Center);
    symbol.SetMargin(AgentActivityLayout::Trailing(pill));
    right->Insert(symbol);

    // The layer sizes the card to its slot, so the room at its ends lies inside it.
    auto* card = new Grid();
    card->SetBackground(Visuals::Clear);
    auto& row =
        card->Add<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(12).Margin({CardInset, 0, CardInset, 0});
    auto& tile = row.Add<Grid>().Size(38, 38).VAlign(VerticalAlignment::Center);
    auto& texts =
        row.Add<StackPanel>(Orientation::Vertical).Spacing(2).Column(1).VAlign(VerticalAlignment::Center);
    TextBlock& title = texts.Insert(*Text({}, 14.5, QFont::DemiBold, Visuals::White(1), 1));
    TextBlock& detail = texts.Insert(*Text({}, 12, QFont::Medium, Visuals::White(0.6), 1));
    auto& buttons =
        row.Add<StackPanel>(Orientation::Horizontal).Spacing(6).Column(2).VAlign(VerticalAlignment::Center);
    Border& deny = buttons.Insert(
        *CardButton(Strings::Get("AgentsDeny"), [memory] { Decide(AgentPermissionDecision::Deny, *memory); }));
    Border& allow = buttons.Insert(*CardButton(Strings::Get("AgentsAllow"), [memory] {
        // A tap already on its way when the card appears must not approve an unread request. For
        // an alert drawn at 10000, a tap at 10300 is dropped and one at 10500 counts. Deny carries
        // no such delay.
        if (NowMilliseconds() - memory->ShownAt >= AllowGuardMilliseconds)
            Decide(AgentPermissionDecision::Allow, *memory);
    }));
    // Open does what a tap on the activity does; it acts itself so that the tap cannot be lost to the card.
    const auto openAlert = [](IVorleHost& window) {
        AgentSessionStore* store = AgentsService::Store();
        const bool has = store && store->CurrentAlert();
        AgentActivityLayout::Open(window, has ? std::optional<QString>(store->CurrentAlert()->SessionId)
                                              : std::nullopt);
    };
    Border& open = buttons.Insert(
        *CardButton(Strings::Get("AgentsOpen"),
                    host ? std::function<void()>([host, openAlert] { openAlert(*host); }) : nullptr));
    // The green tick takes the place of the buttons for a finished alert.
    auto& done = buttons.Add<Grid>().Size(32, 32);
    done.Add<Ellipse>().Stroke(BrushOf(Green, 1), 2.4);
    done.Insert(*Icon(Glyphs::CheckMark, 14, BrushOf(Green, 1))).HAlign(HorizontalAlignment::Center);

    views->LeftWing = left;
    views->RightWing = right;
    views->Card = card;
    views->Controls = {&deny, &allow, &open};
    views->Open = openAlert;
    views->Update = [=, &leftContent, &symbol, &tile, &title, &detail, &deny, &allow, &open,
                     &done](const ClosedPill&) {
        AgentSessionStore* store = AgentsService::Store();
        // With no alert left, the last drawing stays as it is.
        if (!store || !store->CurrentAlert())
            return;
        const AgentAlert alert = *store->CurrentAlert();
        const bool expanded = !store->AlertCollapsed();
        // Card and wings exclude each other. This comes before the id check because an alert
        // collapses without changing its id.
        card->SetCollapsed(!expanded);
        left->SetCollapsed(expanded);
        right->SetCollapsed(expanded);
        const std::optional<AgentSession> session = store->Session(alert.SessionId);
        // Deny and Allow need a permission alert whose session still exists and holds a request
        // that is not a question. So exactly one set shows: both buttons if approvable, the tick
        // if finished, and Open for the rest, such as a permission alert whose session is gone.
        const bool approvable = alert.Kind == AgentAlertKind::Permission && session && session->Permission &&
                                !session->Permission->Question;
        deny.SetCollapsed(!approvable);
        allow.SetCollapsed(!approvable);
        done.SetCollapsed(approvable || alert.Kind != AgentAlertKind::Finished);
        open.SetCollapsed(approvable || alert.Kind == AgentAlertKind::Finished);
        // Below this is what depends on the alert alone. A repeated update for the same alert must
        // stop here, or it would reset ShownAt and hold Allow back again.
        if (memory->LastId == alert.Id)
            return;
        memory->LastId = alert.Id;
        memory->ShownAt = NowMilliseconds();
        const QColor brand = AgentVisuals::Tint(alert.Agent);
        allow.SetBackground(BrushOf(brand, 1));
        open.SetBackground(BrushOf(brand, 1));
        Fill(leftContent, Glyph(alert.Agent, 13));
        symbol.Glyph(AgentActivityLayout::Symbol(alert.Kind))
            .Foreground(BrushOf(AgentActivityLayout::Tint(alert.Kind), 1));
        tile.Clear();
        tile.Insert(*ProviderMarks::Tile(Provider(alert.Agent), 38));
        auto& badge = tile.Add<Border>().Size(16, 16).CornerRadius(8).Background(BrushOf(Black, 1));
        // The negative margins push the badge 5 past the tile's lower right corner.
        badge.Align(HorizontalAlignment::Right, VerticalAlignment::Bottom).Margin({0, 0, -5, -5});
        FontIcon* badgeIcon = Icon(AgentActivityLayout::Symbol(alert.Kind), 10,
                                   BrushOf(AgentActivityLayout::Tint(alert.Kind), 1));
        badgeIcon->SetHorizontalAlignment(HorizontalAlignment::Center);
        badge.SetChild(badgeIcon);
        title.SetText(alert.Title);
        detail.SetText(alert.Detail);
        // The same text element serves alert after alert, so both branches set font and colour;
        // otherwise a finished alert would keep the look of the permission before it.
        if (alert.Kind == AgentAlertKind::Permission)
            detail.Family(MonoFont).Foreground(BrushOf(brand, 1));
        else
            detail.Family(Visuals::TextFont).Foreground(Visuals::White(0.6));
        card->SetAccessibleName(alert.Title + QStringLiteral(", ") + alert.Detail);
    };
    return views;
}

} // namespace VorleQuib
