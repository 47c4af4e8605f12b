// The overlay manager over workspaces of its own, with the notification-area icon as the program has it, for
// the manager's journeys: Quib is a blue card with a counter that keeps its state, Music a green card, Tray an
// orange one whose button adds a file to the dock's count. Usage: ManagerStage [--pill]
// [--dock=compact|icons|dots|invorle]

#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Host/TrayIcon.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QApplication>
#include <QDir>

using namespace VorleQuib;

namespace {

int trayFiles = 0;

StackPanel& Card(Border& card, const QString& name, QColor colour, const QString& title)
{
    card.Background(colour).CornerRadius(18).Margin({16, 8, 16, 8}).AccessibleName(name);
    auto& column = card.Set<StackPanel>().Spacing(8).Margin({18, 14});
    column.Add<TextBlock>(title).Size(17).SemiBold();
    return column;
}

/// A button whose accessible name carries its count, so that a journey reads the view's state.
void CounterButton(StackPanel& column, const QString& name, const QString& label, std::function<int()> count,
                   std::function<void()> tap)
{
    auto& button = column.Add<Border>()
                       .Background(QColor(255, 255, 255, 60))
                       .CornerRadius(10)
                       .Padding({12, 6})
                       .HAlign(HorizontalAlignment::Left)
                       .Role(AccessibleRole::Button);
    auto& text = button.Set<TextBlock>(label).Size(13);
    const auto render = [&button, &text, name, label, count] {
        button.SetAccessibleName(name + " " + QString::number(count()));
        text.Text(label + " " + QString::number(count()));
    };
    render();
    button.OnTap([render, tap] {
        tap();
        render();
    });
}

WorkspaceDefinition Workspace(const QString& title, char16_t glyph, Size2 size,
                              std::function<Element*(const WorkspaceContext&)> create)
{
    WorkspaceDefinition definition;
    definition.TitleKey = title;
    definition.Glyph = QString(QChar(glyph));
    definition.Size = [size](const WorkspaceContext&) { return size; };
    definition.Create = std::move(create);
    return definition;
}

class StageFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        host.Workspaces[VorleMode::Quib] =
            Workspace("Widgets", Glyphs::AllApps, {460, 150}, [](const WorkspaceContext&) {
                Log::Info("stage: built the widgets");
                auto* card = new Border;
                auto& column =
                    Card(*card, "StageWidgets", QColor(10, 132, 255), QStringLiteral("Stage widgets"));
                auto taps = std::make_shared<int>(0);
                CounterButton(
                    column, "StageCounter", QStringLiteral("Tapped"), [taps] { return *taps; },
                    [taps] { ++*taps; });
                return card;
            });
        host.Workspaces[VorleMode::Music] =
            Workspace("Music", Glyphs::MusicNote, {300, 110}, [](const WorkspaceContext&) {
                auto* card = new Border;
                Card(*card, "StageMusic", QColor(48, 160, 88), QStringLiteral("Stage music"));
                return card;
            });
        auto tray = Workspace("Tray", Glyphs::Folder, {380, 130}, [](const WorkspaceContext& context) {
            auto* card = new Border;
            auto& column = Card(*card, "StageTray", QColor(230, 120, 30), QStringLiteral("Stage tray"));
            IVorleHost* vorle = &context.Vorle;
            CounterButton(
                column, "StageAddFile", QStringLiteral("Files"), [] { return trayFiles; },
                [vorle] {
                    ++trayFiles;
                    vorle->UpdateDock();
                });
            return card;
        });
        tray.Count = [] { return std::optional<int>(trayFiles); };
        host.Workspaces[VorleMode::Tray] = tray;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
    Log::Open(Log::DefaultPath());
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    AccessibleElementList elements(&application);

    auto store = SettingsStore::Load(AppPaths::Data("settings.json"));
    const QStringList arguments = application.arguments();
    store->Update<GeneralSettings>(QStringLiteral("generalSettings"), [&](GeneralSettings settings) {
        settings.LayoutStyle = arguments.contains("--pill") ? VorleLayoutStyle::Pill : VorleLayoutStyle::Vorle;
        for (const QString& argument : arguments) {
            if (argument == "--dock=icons")
                settings.NavigationDockStyle = NavigationDockStyle::Icons;
            else if (argument == "--dock=dots")
                settings.NavigationDockStyle = NavigationDockStyle::Dots;
            else if (argument == "--dock=invorle")
                settings.NavigationDockStyle = NavigationDockStyle::InVorle;
        }
        return settings;
    });

    const std::vector<FeatureModule> modules = {
        {"StageFeature", [] { return std::unique_ptr<IFeatureModule>(std::make_unique<StageFeature>()); }}};
    FeatureRegistry::Initialize(*store, modules);

    OverlayManager overlays(
        *store, [] { Log::Info("stage: settings"); }, [] { QApplication::quit(); });
    const auto startup = StartupRegistration::Create(QApplication::applicationFilePath());
    TrayActions actions;
    actions.OpenSettings = [] { Log::Info("stage: settings"); };
    actions.TogglePause = [&] {
        overlays.SetPaused(!overlays.Paused());
        Log::Info(overlays.Paused() ? "stage: paused" : "stage: resumed");
    };
    actions.IsPaused = [&] { return overlays.Paused(); };
    actions.Quit = [] { QApplication::quit(); };
    TrayIcon trayIcon(std::move(actions), *startup);
    overlays.Start(false, false);

    const int code = QApplication::exec();
    overlays.Shutdown();
    return code;
}
