// The workspace shortcuts as the program runs them, over the overlay manager with workspaces of the test's own:
// the widget panel is a blue card, the file tray an indigo one, each toggled by its shortcut on the overlay of
// the display under the pointer, as the program's "workspace.toggle:" commands do. The keyboard shortcuts pane
// is shown in a window of its own, below the overlay's window. Settings are kept in the data folder at once.
// Usage: ShortcutsHost [--without-overlay] (the commands are only logged then)

#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsFeature.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsPane.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

#include <QApplication>

using namespace VorleQuib;

namespace {

WorkspaceDefinition Workspace(const QString& name, char16_t glyph, QColor colour)
{
    WorkspaceDefinition definition;
    definition.TitleKey = name;
    definition.Glyph = QString(QChar(glyph));
    definition.Size = [](const WorkspaceContext&) { return Size2{420, 130}; };
    definition.Create = [name, colour](const WorkspaceContext&) {
        auto* card = new Border;
        card->Size(388, 114)
            .Background(colour)
            .CornerRadius(18)
            .Margin({16, 8, 16, 8})
            .AccessibleName("StandIn" + name);
        card->Set<TextBlock>(name).Size(17).SemiBold().Foreground(Qt::white).Centered();
        return card;
    };
    return definition;
}

class StandInFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        host.Workspaces[VorleMode::Quib] = Workspace("Widgets", Glyphs::AllApps, QColor(10, 132, 255));
        host.Workspaces[VorleMode::Tray] = Workspace("Tray", Glyphs::Folder, QColor(94, 92, 230));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
    Log::Open(AppPaths::Data("logs/vorlequib.log"));
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    AccessibleElementList elements(&application);

    const std::unique_ptr<SettingsStore> settings = SettingsStore::Load(AppPaths::Data("settings.json"));
    // Kept at once, so that a journey may end this program at any moment and start it again.
    QObject::connect(settings.get(), &SettingsStore::Changed,
                     [&] { Guarded("settings save failed: ", [&] { settings->Save(); }); });
    const FeatureModule modules[] = {
        {"StandInFeature", [] { return std::make_unique<StandInFeature>(); }},
        {"KeyboardShortcutsFeature", [] { return std::make_unique<KeyboardShortcutsFeature>(); }},
    };
    FeatureRegistry::Initialize(*settings, modules);

    const bool withOverlay = !QApplication::arguments().contains("--without-overlay");
    OverlayManager overlays(
        *settings, [] {}, [] { QApplication::quit(); });
    for (const VorleMode mode : WorkspaceAvailability::Workspaces) {
        FeatureRegistry::Host().Commands.insert_or_assign("workspace.toggle:" + NameOf(mode),
                                                          [&overlays, mode, withOverlay] {
                                                              Log::Info("host: toggling {0}", mode);
                                                              if (withOverlay)
                                                                  overlays.ToggleWorkspace(mode);
                                                          });
    }
    if (withOverlay)
        overlays.Start(false, false);

    TitleBarWindow pane;
    pane.SetTitle(QStringLiteral("Keyboard shortcuts"));
    pane.SetBackground(SettingsTheme::Window);
    auto& column = pane.SetClient<ScrollViewer>().Set<StackPanel>().Spacing(20);
    column.Margin({28, 12, 28, 28});
    for (Element* element : KeyboardShortcutsPane::Build(HotkeyService::Instance()))
        column.Insert(*element);
    pane.resize(720, 500);
    pane.show();
    // Clear of the overlay's window, which spans the top of the display.
    if (withOverlay)
        pane.move(pane.x(), 520);
    Log::Info("host: started");
    const int code = QApplication::exec();
    if (withOverlay)
        overlays.Shutdown();
    return code;
}
