/*
 * Connects the clipboard to the app by filling the host's tables with a widget, a workspace,
 * settings panes, a command and start and stop handlers. Register() initialises the service at
 * once, while the stored functions run later, when the host calls them. Sizes and visibility are
 * read from the settings passed in on each call, so they follow later changes. The history opens
 * either as the bottom shelf or as a workspace, depending on the settings.
 */
#include "VorleQuib.App/Features/Pasteboard/ClipboardFeature.h"

#include "VorleQuib.App/Features/Pasteboard/ClipboardPanel.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardSettingsPane.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardShelf.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardWidget.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

namespace VorleQuib {

namespace {
// The size and visibility functions read under these keys, and the definitions list them too.
// Renaming one would cut it off from values already stored.
const QString SettingsKey = QStringLiteral("clipboardSettings");
const QString WidgetSettingsKey = QStringLiteral("clipboardWidgetSettings");
} // namespace

// A null host is allowed: the shelf still toggles, and with the shelf turned off the call does
// nothing.
void ClipboardFeature::OpenHistory(IVorleHost* host)
{
    if (ClipboardService::Instance().Settings().ShowsBottomShelf())
        ClipboardShelf::Instance().Toggle();
    else if (host)
        host->Controller().Open(VorleMode::Clipboard, false);
}

void ClipboardFeature::OpenSettings()
{
    FeatureRegistry::RunCommand(QStringLiteral("settings.open:Clipboard"));
}

void ClipboardFeature::Register(FeatureHost& host)
{
    ClipboardService& service = ClipboardService::Instance();
    service.Initialize(host.Settings, AppPaths::Data());

    WidgetDefinition widget;
    widget.Create = [](const WidgetContext& context) -> Element* { return new ClipboardWidget(context); };
    widget.Width = [](const WidgetSizing& sizing) {
        // Clamped first, so a stored width out of range cannot stretch the widget. Each unit of
        // width is 50 wide, so 4 gives 200.
        return sizing.Settings.Get<ClipboardWidgetSettings>(WidgetSettingsKey).Clamped().Size.Width.Value *
               50.0;
    };
    widget.SettingsKeys = {WidgetSettingsKey};
    host.Widgets[QuibWidgetId::Clipboard] = std::move(widget);
    host.WidgetPanes[QuibWidgetId::Clipboard] = &ClipboardSettingsPane::BuildWidget;

    WorkspaceDefinition workspace;
    workspace.TitleKey = QStringLiteral("SectionClipboard");
    workspace.Glyph = QString(QChar(Glyphs::Paste));
    workspace.IsEnabled = [](SettingsStore& settings) {
        return settings.Get<ClipboardSettings>(SettingsKey).ShowsInVorle();
    };
    // The width follows the screen and the height follows the clamped settings.
    workspace.Size = [](const WorkspaceContext& context) {
        const ClipboardSettings settings = context.Settings.Get<ClipboardSettings>(SettingsKey).Clamped();
        return Size2{ClipboardLayout::PanelWidth(context.Screen.Width),
                     ClipboardLayout::PanelHeightFor(settings)};
    };
    workspace.SettingsKeys = {SettingsKey};
    workspace.Create = [](const WorkspaceContext& context) -> Element* {
        // The panel's callbacks below keep this bare pointer, so the host must outlive the panel.
        IVorleHost* vorle = &context.Vorle;
        ClipboardPanelHost panelHost;
        panelHost.Placement = ClipboardLocation::Vorle;
        panelHost.ScreenWidth = context.Screen.Width;
        // The keep-open flag is set first, so that applying the lock works with the new value.
        panelHost.SetLocked = [vorle](bool locked) {
            vorle->SetKeepOpen(locked);
            vorle->ApplyLock();
        };
        panelHost.FocusKeyboard = [vorle] { vorle->FocusKeyboard(); };
        // A card calls this after a successful copy without testing it, so it must hold something
        // callable even when there is nothing to do.
        panelHost.OnCopy = [] {};
        panelHost.ShowMenu = [vorle](MenuFlyout& menu, Element& anchor, QPointF point) {
            vorle->ShowMenu(menu, anchor, point);
        };
        // A card without this callback does not open its editor.
        panelHost.ShowFlyout = [vorle](Flyout& flyout, Element& anchor) {
            vorle->ShowFlyout(flyout, anchor, std::nullopt);
        };
        return new ClipboardPanel(std::move(panelHost));
    };
    host.Workspaces[VorleMode::Clipboard] = std::move(workspace);
    host.Panes[SettingsSection::Clipboard] = &ClipboardSettingsPane::Build;
    // A command has no host to pass, so it has an effect only while the bottom shelf is in use.
    host.Commands[QStringLiteral("clipboard.shelf")] = [] { OpenHistory(nullptr); };
    // The shelf is connected after the service has started, so it hears of changes from then on.
    // The service is also the receiver, which ends the connection along with it.
    host.Started.push_back([] {
        ClipboardService::Instance().Start();
        QObject::connect(&ClipboardService::Instance(), &ClipboardService::Changed,
                         &ClipboardService::Instance(), [] { ClipboardShelf::Instance().SettingsChanged(); });
    });
    // The shelf goes first, while the service whose changes it follows is still running.
    host.Stopped.push_back([] {
        ClipboardShelf::Instance().Shutdown();
        ClipboardService::Instance().Shutdown();
    });
}

} // namespace VorleQuib
