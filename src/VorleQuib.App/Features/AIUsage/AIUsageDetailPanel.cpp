/*
 * Shows the AI usage details as a panel: a header with two buttons, an explanation that folds out,
 * and one card for each visible provider. The constructor builds the fixed parts once and connects
 * to the shared store, whose Changed signal leads to Render. Render sets the subtitle and height
 * and rebuilds the list from scratch, so cards hold no state between updates. Card puts each
 * provider together from WindowRow and TokenRow. Statuses come from AIUsageService, while the
 * choice of hidden providers comes from the settings.
 */
#include "VorleQuib.App/Features/AIUsage/AIUsageDetailPanel.h"

#include "VorleQuib.App/Features/AIUsage/AIUsageService.h"
#include "VorleQuib.App/Features/AIUsage/UsageUI.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QLocale>

namespace VorleQuib {

namespace {

using Visuals::White;

// The icon has no parent yet; the caller has to insert it into a panel.
FontIcon* Glyph(char32_t glyph, double size, Brush brush)
{
    auto* icon = new FontIcon(glyph, size);
    icon->Foreground(std::move(brush)).Family(SettingsTheme::IconFont);
    icon->SetVerticalAlignment(VerticalAlignment::Center);
    return icon;
}

} // namespace

AIUsageDetailPanel::AIUsageDetailPanel(SettingsStore& settings) : settings_(settings)
{
    // The four rows are the header, a line one pixel high, the explanation and the list, which
    // takes the height that is left.
    Width(380).Rows({Auto, GridLength{GridLength::Kind::Pixel, 1}, Auto, Star});
    Background(QColor(28, 28, 30, 247)).CornerRadius(16);

    auto& frame = Add<Border>().RowSpan(4).CornerRadius(16).BorderBrush(White(0.12)).BorderThickness(1);
    // The outline spans all four rows, so it has to let the pointer through to the buttons and
    // cards in the same area.
    frame.HitTestVisible(false);

    auto& header = Add<Grid>().Columns({Auto, Star, Auto, Auto}).ColumnSpacing(9);
    header.Margin({14, 13, 14, 11});
    header.Insert(*Glyph(Glyphs::Robot, 16, White(0.9)));
    auto& titles = header.Add<StackPanel>().Spacing(3).Column(1).VAlign(VerticalAlignment::Center);
    titles.Insert(*UsageUI::Text(Strings::Get("AIUsageTitle"), 15, QFont::DemiBold, White(1)));
    subtitle_ = UsageUI::Text({}, 10, QFont::Medium, White(0.58));
    titles.Insert(*subtitle_);
    // Kept in a member because ToggleInfo changes its background to show whether the explanation
    // is open.
    infoButton_ = SquareButton(Glyphs::Info, Strings::Get("AIUsageHowItWorks"), [this] { ToggleInfo(); });
    infoButton_->Column(2);
    header.Insert(*infoButton_);
    Border* refresh =
        SquareButton(Glyphs::Refresh, Strings::Get("AIUsageRefresh"), [] { AIUsageService::RefreshAll(true); });
    refresh->Column(3);
    header.Insert(*refresh);

    Add<Border>().Row(1).Background(White(0.11));

    info_ = &Add<Border>().Row(2).Padding(10).CornerRadius(10).Background(White(0.055));
    info_->Margin({11, 11, 11, 0});
    info_->SetCollapsed(true);
    auto& infoText = info_->Set<StackPanel>().Spacing(4);
    infoText.Insert(*UsageUI::Text(Strings::Get("AIUsageHowItWorks"), 11, QFont::DemiBold, White(1)));
    auto& explanation = infoText.Add<TextBlock>(Strings::Get("AIUsageHowItWorksText"));
    explanation.Size(10).Foreground(White(0.58)).Wrap();

    list_ = &Add<Grid>().Row(3);

    // Connected only after the subtitle, explanation and list exist, since Render uses them. The
    // signal reports later changes only, so the call below fills the panel for the first time.
    changed_ = QObject::connect(&AIUsageService::Store(), &AIUsageStore::Changed, this, [this] { Render(); });
    Render();
}

// The connection would otherwise last until the QObject base is destroyed, when the panel's own
// members are already gone. Calling Detach earlier as well does no harm, as disconnecting twice
// has no effect.
AIUsageDetailPanel::~AIUsageDetailPanel()
{
    Detach();
}

void AIUsageDetailPanel::Detach()
{
    QObject::disconnect(changed_);
}

std::vector<AIProviderStatus> AIUsageDetailPanel::Visible() const
{
    // The settings are read on each call, so a provider hidden by the user disappears with the
    // next Render. A status has to pass both filters: the general one of AIUsagePresentation and
    // the user's choice.
    const auto widget = settings_.Get<AIUsageWidgetSettings>(AIUsageWidgetSettings::Key);
    std::vector<AIProviderStatus> visible;
    for (AIProviderStatus& status :
         AIUsagePresentation::VisibleProviderStatuses(AIUsageService::Store().Statuses())) {
        if (!widget.IsHidden(status.Provider))
            visible.push_back(std::move(status));
    }
    return visible;
}

void AIUsageDetailPanel::ToggleInfo()
{
    infoOpen_ = !infoOpen_;
    info_->SetCollapsed(!infoOpen_);
    infoButton_->Background(White(infoOpen_ ? 0.16 : 0.1));
    // The panel's height depends on infoOpen_, so opening or closing the explanation needs a new
    // Render.
    Render();
}

void AIUsageDetailPanel::Render()
{
    const AIUsageStore& store = AIUsageService::Store();
    // A running refresh takes precedence over the time of the last one; without any fetch so far
    // the subtitle says that it is waiting.
    if (store.IsRefreshing())
        subtitle_->SetText(Strings::Get("AIUsageRefreshing"));
    else if (!store.LastFetchedAt())
        subtitle_->SetText(Strings::Get("AIUsageWaiting"));
    else
        subtitle_->SetText(
            Strings::Format("AIUsageUpdated", QLocale().toString(ToLocalTime(*store.LastFetchedAt()).time(),
                                                                 QLocale::ShortFormat)));

    const std::vector<AIProviderStatus> statuses = Visible();
    // The open explanation adds 96, and the total stops at 500. A layout height of 300 becomes 396
    // with the explanation open, while 450 would give 546 and is cut to 500; the cards then
    // scroll.
    SetHeight(std::min(500.0, AIUsageLayout::PopoverHeight(statuses) + (infoOpen_ ? 96 : 0)));
    // Without this, each update would add another list to the one already shown.
    list_->Clear();
    if (!statuses.empty()) {
        auto& scroll = list_->Add<ScrollViewer>().HorizontalScrolling(false);
        scroll.VerticalBar().SetCollapsed(true);
        auto& cards = scroll.Set<StackPanel>().Spacing(8);
        cards.Margin({11, 11, 11, 11});
        for (const AIProviderStatus& status : statuses)
            cards.Insert(*Card(status));
        return;
    }
    auto& empty = list_->Add<StackPanel>().Spacing(9).Centered();
    Element* icon = Glyph(Glyphs::Contact, 27, White(0.48));
    icon->SetHorizontalAlignment(HorizontalAlignment::Center);
    empty.Insert(*icon);
    TextBlock* none =
        UsageUI::Text(Strings::Get("AIUsageNoSupportedProvider"), 12, QFont::DemiBold, White(0.84));
    none->SetHorizontalAlignment(HorizontalAlignment::Center);
    empty.Insert(*none);
    auto& hint = empty.Add<TextBlock>(Strings::Get("AIUsageSignInHint"));
    hint.Size(10).Foreground(White(0.54)).Wrap().TextAlign(TextAlignment::Center).MaxWidth(260);
    hint.SetHorizontalAlignment(HorizontalAlignment::Center);
}

// Builds one card from top to bottom: name and activity, usage windows, token counts, error. Parts
// without data are left out, so cards differ in height.
Element* AIUsageDetailPanel::Card(const AIProviderStatus& status)
{
    auto* card = new Border;
    card->Padding(10).CornerRadius(12).Background(White(0.045)).BorderBrush(White(0.075)).BorderThickness(0.75);
    card->SetAccessibleName(AIProviderExtensions::Name(status.Provider));
    auto& stack = card->Set<StackPanel>().Spacing(8);

    auto& header = stack.Add<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(8);
    header.Insert(*ProviderMarks::Plate(status.Provider, 31, 19, 9, 0.92));
    header.Insert(*UsageUI::Text(AIProviderExtensions::Name(status.Provider), 12, QFont::DemiBold, White(1)))
        .Column(1);
    // Any other activity gets no chip, which leaves the third column empty.
    if (status.Activity == AIAgentActivity::Working || status.Activity == AIAgentActivity::Idle) {
        const bool working = status.Activity == AIAgentActivity::Working;
        const Brush brush = working ? Brush(SettingsTheme::Green) : White(0.46);
        auto& chip = header.Add<StackPanel>(Orientation::Horizontal).Spacing(4).Column(2);
        chip.SetVerticalAlignment(VerticalAlignment::Center);
        chip.Add<Ellipse>().Size(5, 5).Fill(brush).VAlign(VerticalAlignment::Center);
        chip.Insert(
            *UsageUI::Text(Strings::Get(working ? "AIUsageRunning" : "AIUsageIdle"), 9, QFont::Medium, brush));
    }
    // With an error the chip at the bottom already explains why there are no windows, so this line
    // is left out.
    if (status.Windows.empty() && !status.Error)
        stack.Insert(*UsageUI::Text(Strings::Get("AIUsageNoWindow"), 10, QFont::Normal, White(0.55)));
    for (const AIUsageWindow& window : status.Windows)
        stack.Insert(*WindowRow(window));
    // One of the two counts is enough to show both rows.
    if (status.TokenCost && (status.TokenCost->TodayTokens || status.TokenCost->Last30DaysTokens)) {
        stack.Add<Border>().Height(1).Background(White(0.09));
        stack.Insert(*TokenRow(Strings::Get("AIUsageTokensToday"), status.TokenCost->TodayTokens,
                               status.TokenCost->TodayCostUsd));
        stack.Insert(*TokenRow(Strings::Get("AIUsageLast30Days"), status.TokenCost->Last30DaysTokens,
                               status.TokenCost->Last30DaysCostUsd));
    }
    if (status.Error) {
        const QColor orange = SettingsTheme::WithAlpha(SettingsTheme::Orange, 0.94);
        auto& chip = stack.Add<Border>()
                         .Padding({8, 4, 8, 4})
                         .CornerRadius(11)
                         .Background(SettingsTheme::WithAlpha(SettingsTheme::Orange, 0.12));
        // The row limits the width of its text, so the tooltip and the accessible name carry the
        // whole message too.
        chip.HAlign(HorizontalAlignment::Left).ToolTip(*status.Error, 320);
        chip.SetAccessibleName(*status.Error);
        auto& row = chip.Set<StackPanel>(Orientation::Horizontal).Spacing(5);
        row.Insert(*Glyph(Glyphs::Warning, 10, orange));
        row.Insert(*UsageUI::Text(*status.Error, 9.5, QFont::Medium, orange)).MaxWidth(306);
    }
    return card;
}

// The right side shows the percentage left if it is known, otherwise the amount left in dollars,
// otherwise nothing. The bar is decided separately, by UsedPercent alone.
Element* AIUsageDetailPanel::WindowRow(const AIUsageWindow& window)
{
    auto* row = new StackPanel;
    row->Spacing(5);
    auto& line = row->Add<Grid>().Columns({Star, Auto}).ColumnSpacing(6);
    // The period is added only to quota windows whose length is known; others show the bare title.
    const QString title = window.WindowMinutes && window.Kind == AIUsageWindowKind::Quota
                              ? window.Title + QStringLiteral(" · ") + window.PeriodLabel()
                              : window.Title;
    line.Insert(*UsageUI::Text(title, 10, QFont::Medium, White(0.84)));
    if (const auto remaining = window.RemainingPercent()) {
        line.Insert(*UsageUI::Text(Strings::Format("AIUsagePercentLeft", UsageUI::Percent(*remaining)), 10,
                                   QFont::DemiBold, UsageUI::RowTier(*remaining), true))
            .Column(1);
    } else if (window.RemainingAmountUsd) {
        line.Insert(*UsageUI::Text(UsageUI::Cost(*window.RemainingAmountUsd), 10, QFont::DemiBold, White(0.88),
                                   true))
            .Column(1);
    }
    if (const auto used = window.UsedPercent) {
        // The width of 336 fits into the 338 that remain of the panel's 380 after the list's
        // margins (2 × 11) and the card's padding (2 × 10).
        auto& bar = row->Add<Grid>().Height(3).Width(336).HAlign(HorizontalAlignment::Left);
        bar.Add<Border>().CornerRadius(1.5).Background(White(0.12));
        // The fill grows with the share used, while its colour follows the share left, like the
        // text above. With 25 % used it is 25 × 336 / 100 = 84 wide and coloured for 75 % left. A
        // negative value gives width 0.
        bar.Add<Border>()
            .CornerRadius(1.5)
            .Background(UsageUI::RowTier(100 - *used))
            .Width(std::max(0.0, *used * 336 / 100))
            .HAlign(HorizontalAlignment::Left);
    }
    // The text is worked out against the time of this Render and stays as it is until the next
    // one.
    if (window.ResetsAt)
        row->Insert(*UsageUI::Text(UsageUI::Reset(*window.ResetsAt, Now()), 9, QFont::Normal, White(0.48)));
    return row;
}

Element* AIUsageDetailPanel::TokenRow(const QString& label, std::optional<int> tokens,
                                      std::optional<double> cost)
{
    auto* row = new Grid;
    row->Columns({Star, Auto}).ColumnSpacing(6);
    row->Insert(*UsageUI::Text(label, 9, QFont::Medium, White(0.66)));
    QString value = UsageUI::Tokens(tokens);
    // The cost follows the count after a dot only when it is known, so a missing price is not
    // shown as zero.
    if (cost)
        value += QStringLiteral(" · ") + Strings::Format("AIUsageCostEstimate", UsageUI::Cost(*cost));
    row->Insert(*UsageUI::Text(value, 9, QFont::Medium, White(0.66))).Column(1);
    return row;
}

// The starting background of 0.1 is also what ToggleInfo sets for the closed state, so the two
// values must stay equal.
Border* AIUsageDetailPanel::SquareButton(char32_t glyph, const QString& tooltip, std::function<void()> action)
{
    auto* button = new Border;
    button->Size(29, 29).CornerRadius(8).Background(White(0.1)).ToolTip(tooltip);
    // The button shows only a glyph, so the tooltip text also serves as its name for assistive
    // tools.
    button->SetAccessibleName(tooltip);
    button->SetAccessibleRole(AccessibleRole::Button);
    button->SetVerticalAlignment(VerticalAlignment::Center);
    auto& icon = button->Set<FontIcon>(glyph, 13).Foreground(White(0.9)).Family(SettingsTheme::IconFont);
    icon.Centered();
    // The handler takes over the action and keeps it for later taps, after this method has
    // returned.
    button->OnTap([action = std::move(action)](TapArgs& args) {
        args.Handled = true;
        action();
    });
    return button;
}

} // namespace VorleQuib
