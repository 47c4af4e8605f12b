/*
 * Connects the tray and the drop area to the host. Register fills the host's tables with two
 * workspaces, a widget, settings panes, start and stop callbacks and a command, and hands
 * functions to the drop area, the document reader and the video service. Views are not built at
 * that point: the stored callbacks create them when they are called. The settings pane and the
 * tray workspace meet in the settings store, where the pane writes the values that the workspace's
 * callbacks read.
 */
#include "VorleQuib.App/Features/Tray/TrayFeature.h"

#include "VorleQuib.App/Features/Tray/DropAreaController.h"
#include "VorleQuib.App/Features/Tray/DropAreaPane.h"
#include "VorleQuib.App/Features/Tray/DropAreaView.h"
#include "VorleQuib.App/Features/Tray/QuibVideoActivities.h"
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/QuibVideoTrimWindow.h"
#include "VorleQuib.App/Features/Tray/TrayConverterService.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Features/Tray/TrayView.h"
#include "VorleQuib.App/Features/Tray/TrayWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/Kit/SliderWithValue.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/QuibVideoToolDownloads.h"
#include "VorleQuib.Core/Tray/TraySettings.h"
#include "VorleQuib.Platform/CodePages/CodePages.h"

namespace VorleQuib {

namespace {

// Holds "tray" while the pane's second switch is on and an empty text once it is turned off; any
// other value shows the switch as off.
const QString OpeningKey = QStringLiteral("openingWorkspace");

// Changes one field and keeps the rest: the store hands over its current settings, the change
// edits that copy, and the copy goes back to be saved.
void UpdateTray(SettingsStore& store, const std::function<void(TraySettings&)>& change)
{
    store.Update<TraySettings>(TraySettings::Key, [&](TraySettings settings) {
        change(settings);
        return settings;
    });
}

} // namespace

Size2 TrayFeature::ContentSize(const WorkspaceContext& context)
{
    return TrayView::ContentSize(context);
}

// Builds two cards from bare pointers that nothing here deletes. The handlers capture the store by
// reference, so it must outlive the controls.
std::vector<Element*> TrayFeature::TrayPane(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    // Gives the controls their starting state and nothing more; a later change goes through the
    // store afresh instead of writing this snapshot back.
    const auto settings = store.Get<TraySettings>(TraySettings::Key);

    auto* enable = new MacSwitch(settings.Enabled);
    enable->OnToggled(
        [&store](bool on) { UpdateTray(store, [on](TraySettings& tray) { tray.Enabled = on; }); });
    auto* openOnTray = new MacSwitch(store.GetValue<QString>(OpeningKey, QString()) == QStringLiteral("tray"));
    openOnTray->OnToggled(
        [&store](bool on) { store.SetValue(OpeningKey, on ? QStringLiteral("tray") : QString()); });
    Element* general = SettingsUI::Card(
        Strings::Get("SectionTray"), Strings::Get("TrayCardInfo"),
        {SettingsUI::Row(Strings::Get("TrayEnable"), Strings::Get("TrayEnableInfo"), enable),
         SettingsUI::Row(Strings::Get("TrayOpenOnTray"), Strings::Get("TrayOpenOnTrayInfo"), openOnTray)});

    auto* width = new SliderWithValue(8, 24, 1, settings.ResolvedSize().Width.Value, [&store](double value) {
        // Replaces the whole size, so the second value becomes 2 with each change of width. Halves
        // round to the even number: 12.5 gives 12 and 13.5 gives 14.
        UpdateTray(store, [value](TraySettings& tray) { tray.Size = {{RoundEvenToInt(value)}, {2}}; });
    });
    Element* size =
        SettingsUI::Card(Strings::Get("TrayShelfSize"), Strings::Get("TrayShelfSizeInfo"),
                         {SettingsUI::Row(Strings::Get("Width"), Strings::Get("TrayWidthInfo"), width)});
    return {general, size};
}

void TrayFeature::Register(FeatureHost& host)
{
    // The tools' own projects publish their releases, with checksums, on this code-hosting service.
    ServiceAddresses().AddDefault(QuibVideoToolDownloads::ReleasesAddress,
                                  QUrl(QStringLiteral("https://github.com")));
    WorkspaceDefinition tray;
    tray.TitleKey = QStringLiteral("SectionTray");
    tray.Glyph = QString(QChar(0xE7B8));
    // Reads the setting at each call, so the pane's switch takes effect without registering again.
    tray.IsEnabled = [](SettingsStore& settings) {
        return settings.Get<TraySettings>(TraySettings::Key).Enabled;
    };
    tray.Size = &TrayFeature::ContentSize;
    tray.Create = [](const WorkspaceContext& context) -> Element* { return new TrayView(context); };
    tray.SettingsKeys = {TraySettings::Key};
    // An empty tray gives 0, not an absent count.
    tray.Count = [] { return std::optional<int>(int(TrayService::Store().Entries().size())); };
    host.Workspaces[VorleMode::Tray] = std::move(tray);

    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new TrayWidget(context); };
    host.Widgets[QuibWidgetId::Tray] = std::move(widget);

    // This workspace sets no IsEnabled callback and no count, so the tray's switch is not
    // consulted here.
    WorkspaceDefinition dragging;
    dragging.TitleKey = QStringLiteral("SectionDropArea");
    dragging.Glyph = QString(QChar(0xE896));
    dragging.Size = &DropAreaView::ContentSize;
    dragging.Create = [](const WorkspaceContext& context) -> Element* { return new DropAreaView(context); };
    dragging.SettingsKeys = {DropAreaSettings::Key};
    host.Workspaces[VorleMode::Dragging] = std::move(dragging);

    host.Panes[SettingsSection::Tray] = &TrayFeature::TrayPane;
    host.Panes[SettingsSection::DropArea] = &DropAreaPane;
    host.Started.push_back(&TrayService::Start);
    // Start needs the settings, so a lambda wraps it to fit a list of callbacks without arguments.
    // The store must still exist when the callback runs.
    host.Started.push_back([&settings = host.Settings] { QuibVideoService::Start(settings); });
    host.Started.push_back(&QuibVideoActivities::Attach);
    host.Stopped.push_back(&TrayService::Stop);
    host.Stopped.push_back(&QuibVideoService::Stop);
    // A run still going at quit stops, and the copies it staged go with it.
    host.Stopped.push_back([] { TrayConverterService::Instance().Shutdown(); });
    // Document conversions read through DocumentReader, so the decoder has to be in place before
    // the first of them.
    DocumentReader::SetCodePageDecoder(CodePages::SystemDecoder());
    // Instance is looked up when files are dropped, not while registering.
    DropAreaActions::SetConvert(
        [](const QStringList& files) { TrayConverterService::Instance().Present(files); });
    host.Commands[QStringLiteral("quibvideo.editor")] = &QuibVideoService::OpenEditor;
    QuibVideoService::SetTrimEditor(&QuibVideoTrimWindow::Present);
    DropAreaActions::SetDownload([](const QUrl& link) { QuibVideoService::Download(VideoLink::From(link)); });
    // Attach and Detach form a pair for each overlay window; a new window gets its drop targets
    // here and gives them up in the callback below.
    host.OnVorleCreated.push_back(
        [&settings = host.Settings](IVorleHost& window) { DropAreaController::Attach(window, settings); });
    host.OnVorleDestroyed.push_back([](IVorleHost& window) { DropAreaController::Detach(window); });
}

} // namespace VorleQuib
