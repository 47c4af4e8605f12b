// The overlay manager over workspaces of its own, with the notification-area icon as the program has it, for
// the manager's journeys: Quib is a blue card with a counter that keeps its state, Music a green card, Tray an
// orange one whose button adds a file to the dock's count. Usage: ManagerStage [--pill]
// [--dock=compact|icons|dots|invorle]

#include "Sample/StageSetup.h"

#include "VorleQuib.App/Host/TrayIcon.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

using namespace VorleQuib;

namespace {

int trayFiles = 0;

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

void Register(FeatureHost& host)
{
    host.Workspaces[VorleMode::Quib] =
        StageWorkspace("Widgets", Glyphs::AllApps, {460, 150}, [](const WorkspaceContext&) {
            Log::Info("stage: built the widgets");
            auto* card = new Border;
            auto& column =
                StageCard(*card, "StageWidgets", QColor(10, 132, 255), QStringLiteral("Stage widgets"));
            auto taps = std::make_shared<int>(0);
            CounterButton(
                column, "StageCounter", QStringLiteral("Tapped"), [taps] { return *taps; },
                [taps] { ++*taps; });
            return card;
        });
    host.Workspaces[VorleMode::Music] =
        StageWorkspace("Music", Glyphs::MusicNote, {300, 110}, [](const WorkspaceContext&) {
            auto* card = new Border;
            StageCard(*card, "StageMusic", QColor(48, 160, 88), QStringLiteral("Stage music"));
            return card;
        });
    auto tray = StageWorkspace("Tray", Glyphs::Folder, {380, 130}, [](const WorkspaceContext& context) {
        auto* card = new Border;
        auto& column = StageCard(*card, "StageTray", QColor(230, 120, 30), QStringLiteral("Stage tray"));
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

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const StageSetup stage(application);
    const QStringList arguments = application.arguments();
    stage.ApplyLayoutArguments(arguments);
    stage.StartFeature(&Register);

    OverlayManager overlays(
        stage.Store(), [] { Log::Info("stage: settings"); }, [] { QApplication::quit(); });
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
    // Under Wine the window manager takes an activation away again, which closes a panel that took the
    // foreground; there the panels open without it, as with the program's --open option.
    if (arguments.contains("--no-foreground")) {
        for (IOverlayWindow* window : overlays.Windows())
            window->SetActivateOnOpen(false);
    }

    const int code = QApplication::exec();
    overlays.Shutdown();
    return code;
}
