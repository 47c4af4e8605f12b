/*
 * Draws the agents workspace from the session store and lets the user switch between sessions and
 * pages. Showing the view subscribes it to the store, the usage meters and the settings, and their
 * signals lead back to Render, which picks a session, acknowledges it and refreshes the header and
 * body. Each tap handler only changes the selection or the page and then calls Render. String keys
 * remember what a region last drew, so an unchanged region is left alone, and clearing a region
 * must also clear its key. Hiding or unloading undoes the subscriptions and stops the timer.
 */
#include "VorleQuib.App/Features/Agents/AgentsView.h"

#include "VorleQuib.App/Features/AIUsage/AIUsageService.h"
#include "VorleQuib.App/Features/Agents/AgentVisuals.h"
#include "VorleQuib.App/Features/Agents/AgentsFeature.h"
#include "VorleQuib.App/Features/Agents/AgentsService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Agents/AgentSessionStore.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QFileInfo>

namespace VorleQuib {

using namespace AgentVisuals;

AgentsView::AgentsView(const WorkspaceContext& context) : context_(context)
{
    header_ = new Grid();
    header_->Height(26);
    body_ = new Grid();
    body_->Size(528, 140).VAlign(VerticalAlignment::Top);
    // Steps and card share the body's 528 width: 290 on the left and 224 on the right leave a gap
    // of 14. The single page overlaps both, and ShowSingle decides which side is collapsed.
    steps_ = &body_->Add<Grid>().Width(290).Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    card_ = &body_->Add<Grid>().Width(224).Align(HorizontalAlignment::Right, VerticalAlignment::Top);
    card_->SetMargin({0, 31, 0, 0});
    single_ = &body_->Add<Grid>().Size(528, 140);

    const Size2 size = AgentsFeature::ContentSize(context);
    Size(size.Width, size.Height).Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    auto& column = Add<StackPanel>(Orientation::Vertical).Spacing(8);
    // 174 is the header's 26, the spacing of 8 and the body's 140; change them together.
    column.Size(528, 174).Align(HorizontalAlignment::Center, VerticalAlignment::Top).Margin({0, 42, 0, 0});
    column.Insert(*header_);
    column.Insert(*body_);

    BuildReplyBox();
    // Unloading takes the same path as hiding. If the view was already hidden, the guard in
    // OnVisibleChanged makes this a no-op.
    OnUnloaded([this] { OnVisibleChanged(false); });
    Render();
}

AgentsView::~AgentsView()
{
    // The connections use the store as their context, not this view, so Qt would not drop them
    // when the view dies and their lambdas would call a dead object.
    Subscribe(false);
}

// The comparison also stores the new text, so a second call with the same text returns false. Call
// it once per region and rebuild whenever it returns true.
bool AgentsView::Changed(QString& key, const QString& text)
{
    if (key == text)
        return false;
    key = text;
    return true;
}

QColor AgentsView::TintOf(AgentKind kind)
{
    return AgentVisuals::Tint(kind);
}

bool AgentsView::NeedsSetup()
{
    const CalvetraPaths& paths = AgentsService::Paths();
    for (const AgentKind kind : {AgentKind::Claude, AgentKind::Codex}) {
        const QString folder = kind == AgentKind::Codex ? paths.CodexDirectory : paths.ClaudeDirectory;
        // An agent without a configuration folder is passed over, so a machine with only a
        // connected Codex needs no setup.
        if (QFileInfo(folder).isDir() && !AgentsService::IsConnected(kind))
            return true;
    }
    return false;
}

bool AgentsView::Glass() const
{
    return context_.Settings.Get<GeneralSettings>(QStringLiteral("generalSettings")).Transluscent;
}

void AgentsView::OnSettingsKeyChanged(const QString& key)
{
    if (key == QLatin1String(AgentsSettings::Key) || key == QLatin1String("aiUsageWidgetSettings") ||
        key == QLatin1String("generalSettings"))
        Render();
}

void AgentsView::Subscribe(bool on)
{
    // Old connections go first, even when there is no store, so subscribing twice never leaves a
    // signal connected twice.
    for (const QMetaObject::Connection& connection : subscriptions_)
        QObject::disconnect(connection);
    subscriptions_.clear();
    AgentSessionStore* store = AgentsService::Store();
    if (!on || !store)
        return;
    subscriptions_.push_back(QObject::connect(store, &AgentSessionStore::Changed, store, [this] { Render(); }));
    subscriptions_.push_back(QObject::connect(&AIUsageService::Store(), &AIUsageStore::Changed, store, [this] {
        // Meter changes redraw only the usage page; switching to that page renders it anyway.
        if (page_ == Page::Usage)
            Render();
    }));
    subscriptions_.push_back(QObject::connect(&context_.Settings, &SettingsStore::KeyChanged, store,
                                              [this](const QString& key) { OnSettingsKeyChanged(key); }));
}

void AgentsView::OnVisibleChanged(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    AgentSessionStore* store = AgentsService::Store();
    if (!store)
        return;
    if (visible) {
        AIUsageService::Activate();
        Subscribe(true);
        // Setting both ids marks the focus as already handled, so the first Render does not
        // override the page chosen next.
        if (store->FocusSessionId())
            requestedId_ = selectedId_ = store->FocusSessionId();
        // Usage opens only when there is neither a session nor an agent to connect. With no
        // session but an unconnected agent, Progress is chosen and Render fills it with the setup
        // page.
        page_ = store->OrderedSessions().empty() && !NeedsSetup() ? Page::Usage : Page::Progress;
        // Forgetting the last acknowledged id makes the Render below acknowledge the selected
        // session again on each showing.
        acknowledgedId_.reset();
        elapsedTimer_.Repeat(Seconds(0.25), [this] { UpdateElapsed(); });
        Render();
        return;
    }
    AIUsageService::Deactivate();
    Subscribe(false);
    elapsedTimer_.Stop();
    context_.Vorle.SetKeepOpen(false);
    context_.Vorle.ApplyLock();
}

void AgentsView::Render()
{
    AgentSessionStore* store = AgentsService::Store();
    // Acknowledge changes the store while a render is running; if that signals back into Render,
    // the nested call stops here.
    if (rendering_ || !store)
        return;
    rendering_ = true;
    try {
        const std::optional<QString>& focus = store->FocusSessionId();
        // A focus is applied once. After focus A, tapping B keeps B, because A still equals
        // requestedId_. When the focus clears, requestedId_ is reset, so a later focus on A counts
        // as new.
        if (!focus) {
            requestedId_.reset();
        } else if (focus != requestedId_) {
            requestedId_ = selectedId_ = focus;
            page_ = Page::Progress;
        }
        // With no selection, or one whose session has gone, the first session in store order is
        // shown. selectedId_ stays as it was, so the view follows whichever session comes first
        // until a dot is tapped or a focus arrives.
        std::optional<AgentSession> selected = store->Session(selectedId_);
        if (!selected) {
            const std::vector<AgentSession> ordered = store->OrderedSessions();
            if (!ordered.empty())
                selected = ordered.front();
        }
        // A hidden view acknowledges nothing. The session is read again afterwards so that the
        // drawing shows its state after the acknowledgement.
        if (visible_ && selected && selected->Id != acknowledgedId_) {
            acknowledgedId_ = selected->Id;
            store->Acknowledge(selected->Id);
            if (std::optional<AgentSession> again = store->Session(selected->Id))
                selected = std::move(again);
        }
        RenderHeader(*store, selected);
        if (page_ == Page::Usage) {
            ShowSingle(true);
            RenderUsage(*store);
        } else if (selected) {
            ShowSingle(false);
            RenderSteps(*selected);
            RenderCard(*selected);
        } else {
            ShowSingle(true);
            RenderSetup();
        }
    } catch (const std::exception& error) {
        // Logging the error instead of passing it on lets control reach the reset below; with
        // rendering_ left true, later renders would return at once.
        Log::Info("agents: view render failed: {0}", Describe(error));
    }
    rendering_ = false;
}

void AgentsView::ShowSingle(bool single)
{
    single_->SetCollapsed(!single);
    card_->SetCollapsed(single);
    steps_->SetCollapsed(single);
    if (!single) {
        // An empty key means the region holds nothing. Clearing it with the content makes the next
        // visit differ from the key and rebuild.
        if (!singleKey_.isEmpty()) {
            single_->Clear();
            singleKey_.clear();
        }
        return;
    }
    if (!cardKey_.isEmpty()) {
        // The host is emptied before the card is cleared, and the pointers are then nulled so that
        // later calls do not follow them into removed elements.
        if (replyHost_)
            replyHost_->SetChild(nullptr);
        replyHost_ = nullptr;
        card_->Clear();
        steps_->Clear();
        cardKey_.clear();
        stepsKey_.clear();
        elapsedText_ = nullptr;
    }
}

void AgentsView::RenderHeader(AgentSessionStore& store, const std::optional<AgentSession>& selected)
{
    const std::vector<AgentSession> ordered = store.OrderedSessions();
    // Takes at most five sessions: three give three dots, eight give five.
    const std::vector<AgentSession> dots(ordered.begin(),
                                         ordered.begin() + std::min<std::ptrdiff_t>(5, ordered.size()));
    const bool showDots = page_ == Page::Progress && ordered.size() > 1;
    const bool attention = page_ != Page::Progress && !store.AttentionSessions().empty();
    // The key must hold whatever the header draws, or a change to it would not show. Usage page,
    // no glass, attention due and session "a1" give "Usage|False|True|a1".
    QString key = (page_ == Page::Progress ? QStringLiteral("Progress") : QStringLiteral("Usage")) + '|' +
                  (Glass() ? "True" : "False") + '|' + (attention ? "True" : "False") + '|' +
                  (selected ? selected->Id : QString());
    if (showDots)
        for (const AgentSession& session : dots)
            key += '|' + session.Id + AgentName(session.Kind) + QString::number(int(session.Phase)) +
                   session.Title;
    if (!Changed(headerKey_, key))
        return;
    header_->Clear();
    header_->Columns({Star, Auto});
    const bool progress = page_ == Page::Progress;
    auto& title =
        header_->Add<StackPanel>(Orientation::Horizontal).Spacing(8).VAlign(VerticalAlignment::Center);
    title.Insert(*Icon(progress ? Glyphs::CheckList : Glyphs::SpeedHigh, 12, Visuals::White(0.55)));
    title.Insert(*Text(Strings::Get(progress ? "AgentsProgress" : "AgentsUsage"), 13, QFont::DemiBold,
                       Visuals::White(0.55), 1));
    auto& right = header_->Add<StackPanel>(Orientation::Horizontal).Spacing(8).Column(1);
    right.VAlign(VerticalAlignment::Center);
    if (showDots) {
        auto& dotRow = right.Add<StackPanel>(Orientation::Horizontal).Spacing(4).Margin({0, 0, 6, 0});
        dotRow.VAlign(VerticalAlignment::Center);
        for (const AgentSession& session : dots)
            dotRow.Insert(*SwitcherDot(session, selected && session.Id == selected->Id));
    }
    right.Insert(*PageButton(Page::Progress, Glyphs::CheckList, Strings::Get("AgentsProgress"), attention));
    right.Insert(*PageButton(Page::Usage, Glyphs::SpeedHigh, Strings::Get("AgentsUsage"), false));
}

Element* AgentsView::SwitcherDot(const AgentSession& session, bool selected)
{
    auto* dot = new Grid();
    dot->Size(21, 21);
    const QColor tint = TintOf(session.Kind);
    auto& ring = dot->Add<Border>().CornerRadius(10.5).Background(Visuals::White(selected ? 0.16 : 0.06));
    ring.Outline(selected ? BrushOf(tint, 0.7) : Visuals::Clear, 1);
    Element* glyph = Glyph(session.Kind, 8);
    glyph->SetHorizontalAlignment(HorizontalAlignment::Center);
    glyph->SetVerticalAlignment(VerticalAlignment::Center);
    ring.SetChild(glyph);
    // Needing attention wins over being active, and a session that is neither gets no mark.
    Element* mark = nullptr;
    if (NeedsAttention(session.Phase))
        mark = PulseDot(Orange, 6);
    else if (IsActive(session.Phase))
        mark = &(new Ellipse())->Size(5, 5).Fill(BrushOf(tint, 1)).HitTestVisible(false);
    if (mark) {
        mark->SetHorizontalAlignment(HorizontalAlignment::Right);
        mark->SetVerticalAlignment(VerticalAlignment::Top);
        dot->Insert(*mark);
    }
    const QString tip =
        (session.Kind == AgentKind::Codex ? QStringLiteral("Codex") : QStringLiteral("Claude")) +
        QStringLiteral(" · ") + session.Title;
    dot->ToolTip(tip).AccessibleName(tip).Role(AccessibleRole::Button);
    // The id is copied because the session belongs to a list local to RenderHeader, which is gone
    // by the time of a tap.
    return &AgentVisuals::OnTap(*dot, [this, id = session.Id] {
        selectedId_ = id;
        Render();
    });
}

Element* AgentsView::PageButton(Page page, char32_t glyph, const QString& toolTip, bool attention)
{
    const bool active = page_ == page;
    const bool glass = Glass();
    // Captures by value, since the pointer handlers keep copies of it after this method has
    // returned.
    const auto fill = [active, glass](bool hovered) -> Brush {
        if (active)
            return glass ? BrushOf(Green, 0.24) : BrushOf(QColor(51, 191, 102), 0.24);
        if (hovered)
            return Visuals::White(0.14);
        return Visuals::White(glass ? 0.06 : 0.09);
    };
    auto* grid = new Grid();
    grid->Size(26, 26);
    FontIcon* icon = Icon(glyph, 11.5, active ? BrushOf(Green, 1) : Visuals::White(0.6));
    icon->SetHorizontalAlignment(HorizontalAlignment::Center);
    auto& border = grid->Add<Border>().Size(26, 26).CornerRadius(13).Background(fill(false));
    border.Outline(glass ? Visuals::White(0.16) : Visuals::Clear, glass ? 0.6 : 0);
    border.SetChild(icon);
    if (attention) {
        Element* dot = PulseDot(Orange, 6);
        dot->SetHorizontalAlignment(HorizontalAlignment::Right);
        dot->SetVerticalAlignment(VerticalAlignment::Top);
        dot->SetMargin({0, 1, 1, 0});
        grid->Insert(*dot);
    }
    grid->OnPointerEntered([&border, icon, fill, active](PointerArgs&) {
        border.SetBackground(fill(true));
        if (!active)
            icon->SetForeground(Visuals::White(0.9));
    });
    grid->OnPointerExited([&border, icon, fill, active](PointerArgs&) {
        border.SetBackground(fill(false));
        if (!active)
            icon->SetForeground(Visuals::White(0.6));
    });
    Visuals::ShrinkOnPress(*grid, {26, 26}, 0.85);
    grid->ToolTip(toolTip).AccessibleName(toolTip).Role(AccessibleRole::Button);
    // The new page survives Render because only a focus differing from requestedId_ switches back
    // to Progress.
    return &AgentVisuals::OnTap(*grid, [this, page] {
        page_ = page;
        Render();
    });
}

} // namespace VorleQuib
