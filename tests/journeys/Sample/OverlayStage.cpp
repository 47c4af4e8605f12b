// The overlay window of the primary display with two workspaces of its own, for the overlay's journeys: the
// Quib workspace is a blue card with a text box, the Music workspace a narrower green one. Usage: OverlayStage
// [--pill] [--dock=compact|icons|dots|invorle]

#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QApplication>
#include <QDir>

#include <algorithm>

using namespace VorleQuib;

namespace {

Element* Card(const QString& name, QColor colour, const QString& title, Size2 size, bool withTextBox,
              const std::function<void(StackPanel&)>& more = {})
{
    auto* card = new Border;
    card->Background(colour)
        .CornerRadius(18)
        .Margin({16, 8, 16, 8})
        .Size(size.Width - 32, size.Height - 16)
        .AccessibleName(name);
    auto& column = card->Set<StackPanel>().Spacing(8).Margin({18, 14});
    column.Add<TextBlock>(title).Size(17).SemiBold();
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

class StageFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        host.Workspaces
            [VorleMode::Quib] = Workspace("StageWidgetsTab", Glyphs::AllApps, {460, 150}, [](IVorleHost&) {
            return Card("StageWorkspace", QColor(10, 132, 255), QStringLiteral("Widgets"), {460, 150}, true);
        });
        host.Workspaces[VorleMode::Music] =
            Workspace("StageMusicTab", Glyphs::Play, {300, 130}, [](IVorleHost& vorle) {
                return Card("StageMusic", QColor(48, 160, 88), QStringLiteral("Music"), {300, 130}, false,
                            [&vorle](StackPanel& column) {
                                // A stand-in for a terminal: it takes the keyboard when clicked, and Escape
                                // typed there is its own.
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

private:
    static WorkspaceDefinition Workspace(const QString& title, char16_t glyph, Size2 size,
                                         std::function<Element*(IVorleHost&)> create)
    {
        WorkspaceDefinition definition;
        definition.TitleKey = title;
        definition.Glyph = QString(QChar(glyph));
        definition.Size = [size](const WorkspaceContext&) { return size; };
        definition.Create = [create](const WorkspaceContext& context) { return create(context.Vorle); };
        return definition;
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

    const auto monitors = Desktop::Monitors();
    const auto primary = std::ranges::find_if(monitors, &Desktop::Monitor::IsPrimary);
    if (primary == monitors.end()) {
        Log::Info("stage: no monitor");
        return 1;
    }
    std::unique_ptr<VorleWindow> window;
    window = std::make_unique<VorleWindow>(
        *primary, *store, [] { Log::Info("stage: settings"); }, [&] { QApplication::quit(); });
    const int code = QApplication::exec();
    window->Shutdown();
    return code;
}
