/*
 * Connects the screenshot widget, its settings pane and the gallery route to the host, and ties
 * the folder library and the result card to the host's start and stop. Register only hands over
 * functions; the folder is not touched until the Started callbacks run. The pane writes each
 * change straight to the settings store under one key, and the widget's width and styles are read
 * from the same key.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenshotFeature.h"

#include "VorleQuib.App/Features/Screenshots/ScreenshotActivity.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotGalleryView.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Screenshots/ScreenshotWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

namespace VorleQuib {

namespace {

const QString SettingsKey = QString::fromLatin1(ScreenshotWidgetSettings::Key);

// Every control of the pane changes the settings through here, so each handler sets its one field
// and leaves the others as stored.
template <class Change>
void Edit(SettingsStore& store, Change change)
{
    store.Edit<ScreenshotWidgetSettings>(SettingsKey, change);
}

} // namespace

void ScreenshotFeature::Register(FeatureHost& host)
{
    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new ScreenshotWidget(context); };
    // Read from the store at each call, so the width follows the settings. One cell is 50 wide: 3
    // cells give 150.
    widget.Width = [](const WidgetSizing& sizing) {
        return sizing.Settings.Get<ScreenshotWidgetSettings>(SettingsKey).WidthCells() * 50.0;
    };
    widget.SettingsKeys = {SettingsKey};
    widget.Styles = {
        StoredStyle<ScreenshotWidgetSettings>("WidgetStyleFull", SettingsKey, ScreenshotWidgetStyle::Full),
        StoredStyle<ScreenshotWidgetSettings>("WidgetStyleCompact", SettingsKey,
                                              ScreenshotWidgetStyle::Compact)};
    host.Widgets[QuibWidgetId::Screenshot] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Screenshot] = &ScreenshotFeature::BuildSettings;
    ScreenshotGallery::Register(host);
    // The callback outlives this method, so it captures a pointer to the host's store; the store
    // must still exist when Started runs.
    SettingsStore* settings = &host.Settings;
    host.Started.push_back([settings] {
        ScreenshotLibrary::Instance().Start(*settings);
        ScreenshotActivity::Start();
    });
    host.Stopped.push_back([] {
        ScreenshotActivity::Dismiss();
        ScreenshotLibrary::Instance().Stop();
    });
}

void ScreenshotFeature::BuildSettings(const SettingsContext& context, const std::function<void(Element*)>& add)
{
    SettingsStore& store = context.Store;
    // A copy that only sets the controls' first state. The handlers edit the store by reference,
    // so the store must outlive the pane.
    const ScreenshotWidgetSettings settings = store.Get<ScreenshotWidgetSettings>(SettingsKey);
    // The labels must stand in the order of the enum's values: the stored style's number selects
    // the segment, and the chosen index is cast back to a style.
    auto* style = new Segmented({Strings::Get("WidgetStyleFull"), Strings::Get("WidgetStyleCompact")},
                                int(settings.Style));
    style->OnSelectionChanged([&store](int index) {
        Edit(store, [index](ScreenshotWidgetSettings& s) { s.Style = ScreenshotWidgetStyle(index); });
    });
    auto* toTray = new MacSwitch(settings.SendsToTray);
    toTray->OnToggled(
        [&store](bool on) { Edit(store, [on](ScreenshotWidgetSettings& s) { s.SendsToTray = on; }); });
    auto* copies = new MacSwitch(settings.CopiesToClipboard);
    copies->OnToggled(
        [&store](bool on) { Edit(store, [on](ScreenshotWidgetSettings& s) { s.CopiesToClipboard = on; }); });
    add(SettingsUI::Card(
        Strings::Get("QuibWidgetScreenshot"), std::nullopt,
        {SettingsUI::Row(Strings::Get("WidgetStyle"), Strings::Get("ScreenshotStyleInfo"), style),
         SettingsUI::Row(Strings::Get("ScreenshotSendToTray"), Strings::Get("ScreenshotSendToTrayInfo"),
                         toTray),
         SettingsUI::Row(Strings::Get("ScreenshotCopyCaptures"), Strings::Get("ScreenshotCopyCapturesInfo"),
                         copies)}));
}

void ScreenshotGallery::Register(FeatureHost& host)
{
    host.QuibRoute(
        Route, [](const WorkspaceContext& context) -> Element* { return new ScreenshotGalleryView(context); },
        [](const WorkspaceContext&) {
            // The size is fixed, whatever the context and however many screenshots there are; the
            // strip scrolls sideways instead.
            return Size2{698, 162};
        });
}

void ScreenshotGallery::Show(IVorleHost& window)
{
    // Listed before the route is shown, so the view starts from the folder as it is now. The
    // listing runs on the calling thread.
    ScreenshotLibrary::Instance().Reload();
    // The overlay opens only when the route could be shown.
    if (FeatureRegistry::ShowQuibRoute(Route))
        window.Controller().Open(VorleMode::Quib, false);
}

} // namespace VorleQuib
