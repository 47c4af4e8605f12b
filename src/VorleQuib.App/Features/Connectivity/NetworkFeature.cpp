/*
 * Registers the network widget with the host: how to create it, its width, its two styles and its
 * options card. The style is stored under one settings key, which the styles, the card and the
 * width all share. The card writes it through SetStyle, and the width is read from the store at
 * each call, so it follows a change of style.
 */
#include "VorleQuib.App/Features/Connectivity/NetworkFeature.h"

#include "VorleQuib.App/Features/Connectivity/NetworkService.h"
#include "VorleQuib.App/Features/Connectivity/NetworkWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

namespace {

const QString SettingsKey = QStringLiteral("networkWidgetSettings");

void SetStyle(SettingsStore& store, NetworkWidgetStyle style)
{
    store.Edit<NetworkWidgetSettings>(SettingsKey,
                                      [style](NetworkWidgetSettings& settings) { settings.Style = style; });
}

} // namespace

void NetworkFeature::Register(FeatureHost& host)
{
    WidgetDefinition widget;
    // Every network widget gets the same service, so several of them share one round of sampling.
    widget.Create = [](const WidgetContext& context) -> Element* {
        return new NetworkWidget(context, NetworkService::Instance());
    };
    widget.Width = [](const WidgetSizing& sizing) {
        // Each cell is 50 wide: a widget of 3 cells gets 150.
        return sizing.Settings.Get<NetworkWidgetSettings>(SettingsKey).WidthCells() * 50.0;
    };
    widget.SettingsKeys = {SettingsKey};
    widget.Styles = {
        StoredStyle<NetworkWidgetSettings>("WidgetStyleFull", SettingsKey, NetworkWidgetStyle::Full),
        StoredStyle<NetworkWidgetSettings>("WidgetStyleCompact", SettingsKey, NetworkWidgetStyle::Compact)};
    host.Widgets[QuibWidgetId::Network] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Network] = &NetworkFeature::BuildSettings;
}

void NetworkFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    const NetworkWidgetSettings settings = store.Get<NetworkWidgetSettings>(SettingsKey);
    // The style is cast to a segment index here and back in the handler below, so the labels must
    // stand in the order of the NetworkWidgetStyle values.
    auto* style = new Segmented({Strings::Get("WidgetStyleFull"), Strings::Get("WidgetStyleCompact")},
                                int(settings.Style));
    style->OnSelectionChanged([&store](int index) { SetStyle(store, NetworkWidgetStyle(index)); });
    add(SettingsUI::Card(
        Strings::Get("QuibWidgetNetwork"), std::nullopt,
        {SettingsUI::Row(Strings::Get("WidgetStyle"), Strings::Get("NetworkStyleInfo"), style)}));
}

} // namespace VorleQuib
