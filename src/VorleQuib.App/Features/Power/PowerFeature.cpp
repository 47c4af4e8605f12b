/*
 * Registers the power widget with the host under one id: how to create it, how wide it is, which
 * settings it depends on and its two styles, along with the pane that edits them. Every widget
 * created here is bound to the same PowerService instance, so they share its readings and its
 * activation count. The pane reads the stored settings once to set up its controls, and each
 * change is written straight back to the store.
 */
#include "VorleQuib.App/Features/Power/PowerFeature.h"

#include "VorleQuib.App/Features/Power/PowerService.h"
#include "VorleQuib.App/Features/Power/PowerWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

namespace {

// PowerWidget.cpp spells the same key for itself; the two must stay equal, or the widget would not
// read what is saved here.
const QString SettingsKey = QStringLiteral("powerWidgetSettings");

} // namespace

void PowerFeature::Register(FeatureHost& host)
{
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* {
        return new PowerWidget(context, PowerService::Instance());
    };
    // A cell is 50 units wide, so settings that ask for 4 cells give 200.
    widget.Width = [](const WidgetSizing& sizing) {
        return sizing.Settings.Get<PowerWidgetSettings>(SettingsKey).WidthCells() * 50.0;
    };
    widget.SettingsKeys = {SettingsKey};
    widget.Styles = {
        StoredStyle<PowerWidgetSettings>("WidgetStyleFull", SettingsKey, PowerWidgetStyle::List),
        StoredStyle<PowerWidgetSettings>("WidgetStyleCompact", SettingsKey, PowerWidgetStyle::Rings)};
    host.Widgets[QuibWidgetId::Power] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Power] = &PowerFeature::BuildSettings;
}

void PowerFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    const PowerWidgetSettings settings = store.Get<PowerWidgetSettings>(SettingsKey);
    auto* style = new Segmented({Strings::Get("WidgetStyleFull"), Strings::Get("WidgetStyleCompact")},
                                int(settings.Style));
    // The index is cast to the enum, so the order of the segments must match its numeric values.
    // The store is captured by reference and must outlive the control.
    style->OnSelectionChanged([&store](int index) {
        store.Edit<PowerWidgetSettings>(
            SettingsKey, [&](PowerWidgetSettings& stored) { stored.Style = PowerWidgetStyle(index); });
    });
    auto* mode = new MacSwitch(settings.ShowsPowerMode);
    mode->OnToggled([&store](bool on) {
        store.Edit<PowerWidgetSettings>(SettingsKey,
                                        [&](PowerWidgetSettings& stored) { stored.ShowsPowerMode = on; });
    });
    add(SettingsUI::Card(
        Strings::Get("QuibWidgetPower"), std::nullopt,
        {SettingsUI::Row(Strings::Get("WidgetStyle"), Strings::Get("PowerStyleInfo"), style),
         SettingsUI::Row(Strings::Get("PowerShowMode"), Strings::Get("PowerShowModeInfo"), mode)}));
}

} // namespace VorleQuib
