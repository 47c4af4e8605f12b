// The overlay window of the primary display with two workspaces of its own, for the overlay's journeys: the
// Quib workspace is a blue card with a text box, the Music workspace a narrower green one. Usage: OverlayStage
// [--pill] [--dock=compact|icons|dots|invorle] [--no-foreground]

#include "Sample/StageSetup.h"

#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <algorithm>

using namespace VorleQuib;

namespace {

Element* Card(const QString& name, QColor colour, const QString& title, Size2 size, bool withTextBox,
              const std::function<void(StackPanel&)>& more = {})
{
    auto* card = new Border;
    auto& column = StageCard(*card, name, colour, title);
    card->Size(size.Width - 32, size.Height - 16);
    column.Add<TextBlock>(QStringLiteral("A workspace of the stage"))
        .Size(13)
        .Foreground(QColor(255, 255, 255, 190));
    if (withTextBox)
        column.Add<TextBox>()
            .Placeholder(QStringLiteral("Type here"))
            .Width(220)
            .AccessibleName("StageTextBox");
    if (more)
        more(column);
    return card;
}

void Register(FeatureHost& host)
{
    host.Workspaces[VorleMode::Quib] =
        StageWorkspace("StageWidgetsTab", Glyphs::AllApps, {460, 150}, [](const WorkspaceContext&) {
            return Card("StageWorkspace", QColor(10, 132, 255), QStringLiteral("Widgets"), {460, 150}, true);
        });
    host.Workspaces[VorleMode::Music] =
        StageWorkspace("StageMusicTab", Glyphs::Play, {300, 130}, [](const WorkspaceContext& context) {
            IVorleHost& vorle = context.Vorle;
            return Card("StageMusic", QColor(48, 160, 88), QStringLiteral("Music"), {300, 130}, false,
                        [&vorle](StackPanel& column) {
                            // A stand-in for a terminal: it takes the keyboard when clicked, and Escape typed
                            // there is its own.
                            auto& terminal = column.Add<Border>();
                            terminal.Background(QColor(0, 0, 0, 90))
                                .CornerRadius(6)
                                .Height(22)
                                .AccessibleName("StageTerminal");
                            terminal.SetFocusable(true);
                            terminal.Tapped.Add([&terminal](TapArgs&) { terminal.Focus(); });
                            vorle.KeepsEscape(terminal);
                        });
        });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const StageSetup stage(application);
    stage.ApplyLayoutArguments(application.arguments());
    stage.StartFeature(&Register);

    const auto monitors = Desktop::Monitors();
    const auto primary = std::ranges::find_if(monitors, &Desktop::Monitor::IsPrimary);
    if (primary == monitors.end()) {
        Log::Info("stage: no monitor");
        return 1;
    }
    std::unique_ptr<VorleWindow> window;
    window = std::make_unique<VorleWindow>(
        *primary, stage.Store(), [] { Log::Info("stage: settings"); }, [&] { QApplication::quit(); });
    // Under Wine the window manager takes an activation away again, which closes a panel that took the
    // foreground; there the panel opens without it, as with the program's --open option.
    if (application.arguments().contains("--no-foreground"))
        window->SetActivateOnOpen(false);
    const int code = QApplication::exec();
    window->Shutdown();
    return code;
}
