// The settings window over the overlay manager, with a workspace of its own so that the overlays can open, for
// the journeys of the Appearance and Displays pages. Saves the settings 250 ms after a change and on quitting,
// as the program does. Usage: SettingsStage --settings:SECTION [--cut-out]

#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.App/Settings/Window/SettingsWindow.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace VorleQuib;

namespace {

class StageFeature final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        WorkspaceDefinition widgets;
        widgets.TitleKey = "Widgets";
        widgets.Glyph = QString(QChar(Glyphs::AllApps));
        widgets.Size = [](const WorkspaceContext&) { return Size2{460, 150}; };
        widgets.Create = [](const WorkspaceContext&) {
            auto* card = new Border;
            card->Background(QColor(10, 132, 255)).CornerRadius(18).Margin({16, 8, 16, 8});
            card->AccessibleName("StageWidgets");
            auto& column = card->Set<StackPanel>().Spacing(8).Margin({18, 14});
            column.Add<TextBlock>(QStringLiteral("Widgets")).Size(17).SemiBold();
            column.Add<TextBlock>(QStringLiteral("A workspace of the stage")).Size(13);
            return static_cast<Element*>(card);
        };
        host.Workspaces[VorleMode::Quib] = widgets;
    }
};

void Save(SettingsStore& store)
{
    try {
        store.Save();
    } catch (const std::exception& error) {
        Log::Info("stage: save failed: {0}", error.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
    Log::Open(Log::DefaultPath());
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    AccessibleElementList elements(&application);

    auto store = SettingsStore::Load(AppPaths::Data("settings.json"));
    if (application.arguments().contains("--cut-out"))
        store->Update<GeneralSettings>(QStringLiteral("generalSettings"), [](GeneralSettings settings) {
            settings.LayoutStyle = VorleLayoutStyle::Vorle;
            return settings;
        });
    QTimer saving;
    saving.setSingleShot(true);
    saving.setInterval(250);
    QObject::connect(&saving, &QTimer::timeout, [&] { Save(*store); });
    QObject::connect(store.get(), &SettingsStore::Changed, &saving, qOverload<>(&QTimer::start));

    const std::vector<FeatureModule> modules = {
        {"StageFeature", [] { return std::unique_ptr<IFeatureModule>(std::make_unique<StageFeature>()); }}};
    FeatureRegistry::Initialize(*store, modules);

    OverlayManager overlays(
        *store, [] { Log::Info("stage: settings"); }, [] { QApplication::quit(); });
    SettingsSection section = SettingsSection::General;
    for (const QString& argument : application.arguments())
        if (argument.startsWith("--settings:"))
            section = SettingsSections::Parse(argument.mid(11)).value_or(section);
    auto* window = new SettingsWindow(
        {.Store = *store, .Overlays = &overlays, .Quit = [] { QApplication::quit(); }}, section);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    overlays.Start(false, false);

    const int code = QApplication::exec();
    overlays.Shutdown();
    Save(*store);
    return code;
}
