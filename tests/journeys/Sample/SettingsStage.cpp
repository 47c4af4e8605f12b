// The settings window over the overlay manager, with a workspace of its own so that the overlays can open, for
// the journeys of the Appearance and Displays pages. Saves the settings 250 ms after a change and on quitting,
// as the program does. Usage: SettingsStage --settings:SECTION [--cut-out]

#include "Sample/StageSetup.h"

#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Settings/SettingsSections.h"
#include "VorleQuib.App/Settings/Window/SettingsWindow.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QTimer>

using namespace VorleQuib;

namespace {

void Register(FeatureHost& host)
{
    host.Workspaces[VorleMode::Quib] =
        StageWorkspace("Widgets", Glyphs::AllApps, {460, 150}, [](const WorkspaceContext&) {
            auto* card = new Border;
            StageCard(*card, "StageWidgets", QColor(10, 132, 255), QStringLiteral("Widgets"))
                .Add<TextBlock>(QStringLiteral("A workspace of the stage"))
                .Size(13);
            return card;
        });
}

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
    const StageSetup stage(application);
    SettingsStore* store = &stage.Store();
    if (application.arguments().contains("--cut-out"))
        store->Update<GeneralSettings>(QStringLiteral("generalSettings"), [](GeneralSettings settings) {
            settings.LayoutStyle = VorleLayoutStyle::Vorle;
            return settings;
        });
    QTimer saving;
    saving.setSingleShot(true);
    saving.setInterval(250);
    QObject::connect(&saving, &QTimer::timeout, [&] { Save(*store); });
    QObject::connect(store, &SettingsStore::Changed, &saving, qOverload<>(&QTimer::start));

    stage.StartFeature(&Register);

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
