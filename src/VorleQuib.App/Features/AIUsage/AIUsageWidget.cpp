/*
 * Draws one AI usage limit as a tile and acts on its click. Becoming visible connects the tile to
 * the store's Changed signal and activates the service; going out of sight, by the host's call,
 * unloading or destruction, undoes both, so activations and deactivations stay paired. Render
 * rebuilds the whole content from the current settings and store, so nothing drawn has to be kept
 * in step. The details flyout is held by a pointer that also serves as the open flag.
 */
#include "VorleQuib.App/Features/AIUsage/AIUsageWidget.h"

#include "VorleQuib.App/Features/AIUsage/AIUsageDetailPanel.h"
#include "VorleQuib.App/Features/AIUsage/AIUsageService.h"
#include "VorleQuib.App/Features/AIUsage/UsageUI.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/ProgressRing.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

using Visuals::White;

AIUsageWidget::AIUsageWidget(const WidgetContext& context) : context_(context)
{
    Background(Visuals::Clear);
    SetAccessibleName(Strings::Get("AIUsageWidgetName"));
    SetAccessibleRole(AccessibleRole::Button);
    content_ = &Add<StackPanel>().Spacing(11).VAlign(VerticalAlignment::Center);
    content_->Margin({12, 0, 12, 0});
    OnTap([this](TapArgs& args) {
        args.Handled = true;
        Click();
    });
    // Unloading counts as hiding. If the host has already hidden the tile, the check in
    // OnVisibleChanged makes this second call do nothing.
    Unloaded.Add([this] { OnVisibleChanged(false); });
    Render();
}

AIUsageWidget::~AIUsageWidget()
{
    // Releases the service only if this tile still holds it; a tile hidden earlier has already
    // called Deactivate.
    if (visible_) {
        QObject::disconnect(changed_);
        AIUsageService::Deactivate();
    }
    // The flyout is a child of this object. Left to the QObject base it would be destroyed after this widget's
    // members, and an open one raises Closed as it goes, into a handler that resets flyout_: a pointer already
    // destroyed, whose second release frees the flyout's weak reference count before the flyout lets go of it.
    delete flyout_.data();
}

void AIUsageWidget::OnVisibleChanged(bool visible)
{
    // A repeated value must not get past here, or Activate and Deactivate would no longer balance.
    if (visible == visible_)
        return;
    visible_ = visible;
    if (visible) {
        // Connected before Activate so that a change raised during activation is not missed. The
        // Render below catches up with what changed while the tile was hidden.
        changed_ =
            QObject::connect(&AIUsageService::Store(), &AIUsageStore::Changed, this, [this] { Render(); });
        AIUsageService::Activate();
        Render();
        return;
    }
    QObject::disconnect(changed_);
    AIUsageService::Deactivate();
    if (flyout_)
        flyout_->Hide();
}

void AIUsageWidget::Render()
{
    const auto settings = context_.Settings.Get<AIUsageWidgetSettings>(AIUsageWidgetSettings::Key);
    const AIUsageStore& store = AIUsageService::Store();
    content_->Clear();

    auto& title = content_->Add<Grid>().Columns({Auto, Star, Auto}).ColumnSpacing(7);
    title.Add<FontIcon>(Glyphs::Robot, 13)
        .Foreground(White(0.72))
        .Family(SettingsTheme::IconFont)
        .VAlign(VerticalAlignment::Center);
    title.Insert(*UsageUI::Text(Strings::Get("AIUsageTitle"), 13, QFont::DemiBold, White(0.9))).Column(1);
    if (store.IsRefreshing()) {
        auto& ring = title.Add<ProgressRing>().Active().Foreground(White(0.72)).Column(2);
        ring.Size(14, 14).MinWidth(14).MinHeight(14);
    } else {
        // Hidden providers are left out of the number: three detected with one hidden shows 2.
        // During a refresh the spinner takes this column instead.
        const std::vector<AIProviderStatus> detected = store.DetectedStatuses();
        const auto count = std::ranges::count_if(
            detected, [&](const AIProviderStatus& status) { return !settings.IsHidden(status.Provider); });
        title.Insert(*UsageUI::Text(QString::number(count), 12, QFont::Medium, White(0.58), true)).Column(2);
    }

    const auto shown = settings.ShownLimit(store.Statuses());
    // Empty in two cases, when no limit is chosen and when the chosen window has no percentage.
    // Both lead to a hint instead of the meter.
    const auto remaining = shown ? shown->Window.RemainingPercent() : std::nullopt;
    if (!remaining) {
        if (!store.DetectedStatuses().empty()) {
            auto& hint = content_->Add<TextBlock>(Strings::Get("AIUsageInDetails"));
            hint.Size(12).Medium().Foreground(White(0.62)).Wrap().MaxLines(2);
        } else {
            auto& lines = content_->Add<StackPanel>().Spacing(4);
            lines.Insert(*UsageUI::Text(Strings::Get("AIUsageNoProviders"), 13, QFont::DemiBold, White(1)));
            lines.Insert(*UsageUI::Text(Strings::Get("AIUsageClickForSetup"), 11, QFont::Medium, White(0.56)));
        }
        return;
    }
    const double r = *remaining;
    const AIProvider provider = shown->Status.Provider;
    auto& row = content_->Add<StackPanel>(Orientation::Horizontal).Spacing(11);
    if (settings.ShowRing) {
        // The ring takes a fraction while r is a percentage: 40 left fills 0.4 of it, in the
        // yellow tier.
        auto* ring = static_cast<Grid*>(ProviderMarks::Ring(50, 5, r / 100, UsageUI::FaceTier(r), White(0.1)));
        TextBlock* percent = UsageUI::Text(UsageUI::Percent(r), 14, QFont::Bold, White(1), true);
        percent->SetHorizontalAlignment(HorizontalAlignment::Center);
        ring->Insert(*percent);
        ring->SetAccessibleName(
            Strings::Format("AIUsageRemainingPeriod", UsageUI::Percent(r), shown->Window.PeriodLabel()));
        row.Insert(*ring);
    }
    if (settings.ShowLogo) {
        Element* plate = ProviderMarks::Plate(provider, 34, 20, 10, 0.9);
        plate->SetVerticalAlignment(VerticalAlignment::Center);
        row.Insert(*plate);
    }
    auto& info = row.Add<StackPanel>().Spacing(3).VAlign(VerticalAlignment::Center);
    info.Insert(*UsageUI::Text(AIProviderExtensions::Name(provider), 14, QFont::DemiBold, White(1)));
    // Without the ring this line is the one place the percentage appears, so it is drawn even when
    // the setting turns it off.
    if (settings.ShowDetailLine || !settings.ShowRing) {
        // The warning colour moves to the text only when no ring carries it: at 20 left the line
        // is orange without a ring and dim white with one.
        const Brush brush = r <= 25 && !settings.ShowRing ? Brush(UsageUI::FaceTier(r)) : White(0.6);
        info.Insert(*UsageUI::Text(
            Strings::Format("AIUsageRemainingPeriod", UsageUI::Percent(r), shown->Window.PeriodLabel()), 11,
            QFont::Medium, brush));
    }
    // What is left for the text: 24 is the content's two side margins, 61 the ring of 50 plus the
    // spacing of 11, 45 the plate of 34 plus the same spacing. A width of 300 with padding 10 and
    // both shown leaves 300 - 24 - 20 - 61 - 45 = 150. Changing a size above means changing it
    // here.
    info.Width(std::max(40.0, context_.Width - 24 - 2 * context_.Padding - (settings.ShowRing ? 61 : 0) -
                                  (settings.ShowLogo ? 45 : 0)));
}

void AIUsageWidget::Click()
{
    const auto settings = context_.Settings.Get<AIUsageWidgetSettings>(AIUsageWidgetSettings::Key);
    switch (settings.ClickAction) {
    case AIUsageClickAction::Details: ShowDetails(); break;
    case AIUsageClickAction::Refresh: AIUsageService::RefreshAll(true); break;
    case AIUsageClickAction::Nothing: break;
    }
}

void AIUsageWidget::ShowDetails()
{
    // A second click closes the details. The pointer is cleared by the Closed handler below, not
    // here.
    if (flyout_) {
        flyout_->Hide();
        return;
    }
    auto* flyout = new Flyout(this);
    auto* panel = new AIUsageDetailPanel(context_.Settings);
    flyout->SetContent(panel);
    flyout->Presenter().Padding(0).Background(Visuals::Clear).BorderThickness(0).CornerRadius(16);
    flyout->Presenter().MaxWidth(420).MaxHeight(508);
    flyout->SetPlacement(PopupPlacement::Below);
    IVorleHost& vorle = context_.Vorle;
    flyout->Opened.Add(*flyout, [&vorle] {
        vorle.SetKeepOpen(true);
        vorle.ApplyLock();
    });
    // Guarded because the panel may be gone by the time Closed is raised; Detach is then skipped.
    QPointer<AIUsageDetailPanel> content(panel);
    flyout->Closed.Add(*flyout, [this, flyout, content, &vorle] {
        if (content)
            content->Detach();
        vorle.SetKeepOpen(false);
        vorle.ApplyLock();
        // Clears the pointer only if it still names this flyout, so a late Closed cannot drop a
        // newer one.
        if (flyout_ == flyout)
            flyout_ = nullptr;
        // Deferred because this runs inside the flyout's own Closed event, where deleting it at
        // once would pull the object from under its caller.
        flyout->deleteLater();
    });
    flyout_ = flyout;
    vorle.ShowFlyout(*flyout, *this, std::nullopt);
}

} // namespace VorleQuib
