#include "VorleQuib.App/Features/AIUsage/AIUsageFeature.h"

#include "VorleQuib.App/Features/AIUsage/AIUsageService.h"
#include "VorleQuib.App/Features/AIUsage/AIUsageWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Kit/ProviderMarks.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/Kit/PopupButton.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/AIUsage/ProviderAIUsageAdapter.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

namespace {

// The keys of the choices are these followed by the member's name.
const QString ClickPrefix = QStringLiteral("AIUsageClick");
const QString LimitPrefix = QStringLiteral("AIUsageLimit");

void Change(SettingsStore& store, const std::function<void(AIUsageWidgetSettings&)>& change)
{
    store.Edit<AIUsageWidgetSettings>(AIUsageWidgetSettings::Key, change);
}

TextBlock* Wrapped(const QString& text)
{
    auto* block = SettingsUI::Text(text, 11, std::nullopt, Visuals::White(0.55));
    block->Wrap();
    return block;
}

Element* Check(Element* content, bool isOn, std::function<void(bool)> onChanged)
{
    auto* row = new StackPanel(Orientation::Horizontal);
    // The box and its content stand the padding of 6 apart.
    row->Spacing(6).MinHeight(28);
    row->Background(Visuals::Clear);
    row->SetVerticalAlignment(VerticalAlignment::Center);
    row->SetAccessibleRole(AccessibleRole::CheckBox);
    auto& box =
        row->Add<Border>().Size(16, 16).CornerRadius(4).BorderThickness(1).VAlign(VerticalAlignment::Center);
    auto& mark =
        box.Set<FontIcon>(Glyphs::CheckMark, 11).Foreground(QColor(0, 0, 0)).Family(SettingsTheme::IconFont);
    mark.Centered();
    content->SetVerticalAlignment(VerticalAlignment::Center);
    row->Insert(*content);
    auto state = std::make_shared<bool>(isOn);
    const auto paint = [&box, &mark, state] {
        box.Background(*state ? Brush(SettingsTheme::Accent) : Visuals::White(0.06));
        box.BorderBrush(*state ? Brush(SettingsTheme::Accent) : Visuals::White(0.3));
        mark.SetCollapsed(!*state);
    };
    paint();
    row->OnTap([state, paint, onChanged = std::move(onChanged)](TapArgs& args) {
        args.Handled = true;
        *state = !*state;
        paint();
        onChanged(*state);
    });
    return row;
}

/// A check box labelled with `text`.
Element* Check(const QString& text, bool isOn, std::function<void(bool)> onChanged)
{
    Element* check = Check(SettingsUI::Text(text, 12), isOn, std::move(onChanged));
    check->SetAccessibleName(text);
    return check;
}

/// Detected providers in the store's order, then every other one in the enumeration's.
std::vector<AIProvider> CardProviders()
{
    std::vector<AIProvider> providers;
    for (const AIProviderStatus& status : AIUsageService::Store().DetectedStatuses())
        providers.push_back(status.Provider);
    for (const AIProvider provider : AIProviderExtensions::All()) {
        if (std::ranges::find(providers, provider) == providers.end())
            providers.push_back(provider);
    }
    return providers;
}

Element* ProvidersBlock(SettingsStore& store, const AIUsageWidgetSettings& settings,
                        const std::vector<AIProvider>& providers)
{
    auto* block = new StackPanel;
    block->Spacing(6);
    block->Insert(*SettingsUI::Text(Strings::Get("AIUsageProviders"), 13, QFont::Medium));
    block->Insert(*Wrapped(Strings::Get("AIUsageProvidersInfo")));
    auto& grid = block->Add<Grid>().Columns({Star, Star, Star}).ColumnSpacing(12).RowSpacing(2);
    std::vector<GridLength> rows((providers.size() + 2) / 3, Auto);
    grid.Rows(rows);
    const auto detected = AIUsageService::Store().DetectedStatuses();
    for (std::size_t i = 0; i < providers.size(); ++i) {
        const AIProvider provider = providers[i];
        auto* label = new StackPanel(Orientation::Horizontal);
        label->Spacing(6);
        Element* mark = ProviderMarks::Create(provider, 13, Visuals::White(0.55));
        mark->SetVerticalAlignment(VerticalAlignment::Center);
        label->Insert(*mark);
        label->Insert(*SettingsUI::Text(AIProviderExtensions::Name(provider), 12));
        if (std::ranges::find(detected, provider, &AIProviderStatus::Provider) != detected.end()) {
            label->Add<Ellipse>()
                .Size(5, 5)
                .Fill(QColor(48, 209, 88))
                .VAlign(VerticalAlignment::Center)
                .ToolTip(Strings::Get("AIUsageSignedIn"));
        }
        Element* check = Check(label, !settings.IsHidden(provider), [&store, provider](bool on) {
            Change(store, [&](AIUsageWidgetSettings& s) { s = s.WithHidden(provider, !on); });
        });
        check->SetAccessibleName(AIProviderExtensions::Name(provider));
        check->SetGridCell(int(i / 3), int(i % 3));
        grid.Insert(*check);
    }
    return block;
}

Element* PrivacyBlock()
{
    auto* grid = new Grid;
    grid->Columns({Auto, Star}).ColumnSpacing(8);
    auto& lock =
        grid->Add<FontIcon>(Glyphs::Lock, 13).Foreground(Visuals::White(0.55)).Family(SettingsTheme::IconFont);
    lock.VAlign(VerticalAlignment::Top).Margin({0, 2, 0, 0});
    grid->Insert(*Wrapped(Strings::Get("AIUsagePrivacy"))).Column(1);
    return grid;
}

/// Counts as a viewer of the meters while it is loaded.
Element* SettingsCard(const SettingsContext& context, const std::optional<QString>& title = std::nullopt,
                      const std::optional<QString>& subtitle = std::nullopt)
{
    SettingsStore& store = context.Store;
    const auto settings = store.Get<AIUsageWidgetSettings>(AIUsageWidgetSettings::Key);
    const std::vector<AIProvider> providers = CardProviders();

    auto* show = new StackPanel(Orientation::Horizontal);
    show->Spacing(14);
    show->Insert(*Check(Strings::Get("AIUsageShowRing"), settings.ShowRing, [&store](bool on) {
        Change(store, [&](AIUsageWidgetSettings& s) { s.ShowRing = on; });
    }));
    show->Insert(*Check(Strings::Get("AIUsageShowLogo"), settings.ShowLogo, [&store](bool on) {
        Change(store, [&](AIUsageWidgetSettings& s) { s.ShowLogo = on; });
    }));
    show->Insert(*Check(Strings::Get("AIUsageShowDetails"), settings.ShowDetailLine, [&store](bool on) {
        Change(store, [&](AIUsageWidgetSettings& s) { s.ShowDetailLine = on; });
    }));

    QStringList names{Strings::Get("AIUsageAutomatic")};
    int pinnedIndex = 0;
    for (std::size_t i = 0; i < providers.size(); ++i) {
        names << AIProviderExtensions::Name(providers[i]);
        if (settings.PinnedProvider == providers[i])
            pinnedIndex = int(i) + 1;
    }
    auto* pinned = new PopupButton(names, pinnedIndex);
    pinned->SetAccessibleName(Strings::Get("AIUsageProvider"));
    pinned->OnSelectionChanged([&store, providers](int index) {
        Change(store, [&](AIUsageWidgetSettings& s) {
            s.PinnedProvider = index <= 0 ? std::nullopt : std::optional(providers[std::size_t(index - 1)]);
        });
    });

    QStringList limits;
    for (const AIUsageLimitWindow value : EnumValues<AIUsageLimitWindow>())
        limits << Strings::Get(LimitPrefix + NameOf(value));
    auto* limit = new Segmented(limits, int(settings.LimitWindow));
    limit->SetAccessibleName(Strings::Get("AIUsageLimit"));
    limit->OnSelectionChanged([&store](int index) {
        Change(store, [&](AIUsageWidgetSettings& s) { s.LimitWindow = AIUsageLimitWindow(index); });
    });

    QStringList clicks;
    for (const AIUsageClickAction value : EnumValues<AIUsageClickAction>())
        clicks << Strings::Get(ClickPrefix + NameOf(value));
    auto* click = new PopupButton(clicks, int(settings.ClickAction));
    click->SetAccessibleName(Strings::Get("AIUsageWhenClicked"));
    click->OnSelectionChanged([&store](int index) {
        Change(store, [&](AIUsageWidgetSettings& s) { s.ClickAction = AIUsageClickAction(index); });
    });

    StackPanel* card = SettingsUI::Card(
        title, subtitle,
        {SettingsUI::Row(Strings::Get("AIUsageShow"), Strings::Get("AIUsageShowInfo"), show),
         SettingsUI::Row(Strings::Get("AIUsageProvider"), Strings::Get("AIUsageProviderInfo"), pinned),
         SettingsUI::Row(Strings::Get("AIUsageLimit"), Strings::Get("AIUsageLimitInfo"), limit),
         SettingsUI::Row(Strings::Get("AIUsageWhenClicked"), Strings::Get("AIUsageWhenClickedInfo"), click),
         SettingsUI::Block(ProvidersBlock(store, settings, providers)), SettingsUI::Block(PrivacyBlock())});
    card->Loaded.Add([] { AIUsageService::Activate(); });
    card->Unloaded.Add([] { AIUsageService::Deactivate(); });
    return card;
}

} // namespace

void AIUsageFeature::Register(FeatureHost& host)
{
    AIUsageAddresses::AddDefaults();
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new AIUsageWidget(context); };
    widget.Width = [](const WidgetSizing& sizing) {
        return sizing.Settings.Get<AIUsageWidgetSettings>(AIUsageWidgetSettings::Key).Size.Width.Value *
               GridPoint::CellSize;
    };
    widget.SettingsKeys = {AIUsageWidgetSettings::Key};
    host.Widgets.insert_or_assign(QuibWidgetId::AiUsage, std::move(widget));
    host.WidgetPanes.insert_or_assign(
        QuibWidgetId::AiUsage, [](const SettingsContext& context, const std::function<void(Element*)>& add) {
            add(SettingsCard(context));
        });
    // The agents' pane ends with the same card, under a title of its own.
    host.ExtraCards.emplace_back(SettingsSection::Agents, [](const SettingsContext& context) {
        return std::vector<Element*>{
            SettingsCard(context, Strings::Get("AIUsageWidgetCard"), Strings::Get("AIUsageWidgetCardInfo"))};
    });
    host.Commands.insert_or_assign(QStringLiteral("aiusage.refresh"), [] { AIUsageService::RefreshAll(true); });
    host.Started.push_back([] { AIUsageService::Start(); });
}

} // namespace VorleQuib
