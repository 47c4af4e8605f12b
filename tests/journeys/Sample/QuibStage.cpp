// The widget panel as the program runs it, over the overlay manager, with widgets of the stage's own standing
// in for the features that bring the real ones: Media (with a stand-alone player), Pulse, Timer, To-Do, Volume
// (with two looks, kept under "standInVolumeLook"), Weather and Notes. Each is a coloured card named "StandIn"
// and its widget's name, and logs when it is told it is shown. Settings are kept in the data folder at once, so
// that a journey may end this program and start it again. Usage: QuibStage [--wide] [--settings]
// [--no-foreground]
// (--wide makes every widget 500 DIP wide, so that the row overflows the display; --settings also shows the
// settings window on the widget panel's page).

#include "VorleQuib.App/Features/Quib/QuibFeature.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.App/Settings/Window/SettingsWindow.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QApplication>
#include <QDir>

using namespace VorleQuib;

namespace {

const QString LookKey = QStringLiteral("standInVolumeLook");
bool wide = false;

class StandInView : public Border, public IVorleVisibility {
public:
    StandInView(QuibWidgetId id, QColor colour, const QString& caption)
    {
        SetBackground(colour);
        SetCornerRadius(16);
        SetAccessibleName("StandIn" + NameOf(id));
        SetAccessibleRole(AccessibleRole::Group);
        auto& column = Set<StackPanel>().Spacing(4);
        column.Centered();
        column.Add<TextBlock>(NameOf(id))
            .Size(16)
            .SemiBold()
            .Foreground(Qt::white)
            .HAlign(HorizontalAlignment::Center);
        column.Add<TextBlock>(caption)
            .Size(12)
            .Foreground(QColor(255, 255, 255, 200))
            .HAlign(HorizontalAlignment::Center);
        id_ = id;
    }

    void OnVisibleChanged(bool visible) override
    {
        Log::Info("stand-in {0} {1}", NameOf(id_), visible ? "shown" : "hidden");
    }

private:
    QuibWidgetId id_{};
};

WidgetDefinition StandIn(QuibWidgetId id, QColor colour)
{
    WidgetDefinition definition;
    definition.Create = [id, colour](const WidgetContext& context) -> Element* {
        return new StandInView(id, colour, QStringLiteral("%1 × %2").arg(context.Width).arg(context.Height));
    };
    if (wide)
        definition.Width = [](const WidgetSizing&) { return 500.0; };
    return definition;
}

class StandInWidgets final : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        WidgetDefinition media = StandIn(QuibWidgetId::Media, QColor(191, 90, 242));
        media.StandaloneView = [](const WorkspaceContext&) -> Element* {
            auto* player = new StandInView(QuibWidgetId::Media, QColor(120, 60, 170), QStringLiteral("player"));
            player->SetAccessibleName("StandInMediaPlayer");
            player->Size(400, 128);
            return player;
        };
        media.StandaloneSize = [](const WorkspaceContext&) { return Size2{400, 128}; };
        host.Widgets[QuibWidgetId::Media] = media;
        host.Widgets[QuibWidgetId::Pulse] = StandIn(QuibWidgetId::Pulse, QColor(48, 160, 88));
        host.Widgets[QuibWidgetId::Timer] = StandIn(QuibWidgetId::Timer, QColor(230, 120, 30));
        host.Widgets[QuibWidgetId::TodoList] = StandIn(QuibWidgetId::TodoList, QColor(10, 132, 255));
        host.Widgets[QuibWidgetId::Weather] = StandIn(QuibWidgetId::Weather, QColor(64, 200, 224));
        host.Widgets[QuibWidgetId::Notes] = StandIn(QuibWidgetId::Notes, QColor(255, 214, 10));

        WidgetDefinition volume;
        volume.Create = [](const WidgetContext& context) -> Element* {
            const bool dial = context.Settings.GetValue<QString>(LookKey, "bars") == u"dial";
            return new StandInView(QuibWidgetId::Volume, dial ? QColor(255, 55, 95) : QColor(94, 92, 230),
                                   dial ? QStringLiteral("dial") : QStringLiteral("bars"));
        };
        if (wide)
            volume.Width = [](const WidgetSizing&) { return 500.0; };
        volume.SettingsKeys = {LookKey};
        for (const QString look : {"bars", "dial"}) {
            volume.Styles.push_back(
                {.TitleKey = look,
                 .IsCurrent =
                     [look](SettingsStore& store) { return store.GetValue<QString>(LookKey, "bars") == look; },
                 .Apply = [look](SettingsStore& store) { store.SetValue(LookKey, look); }});
        }
        host.Widgets[QuibWidgetId::Volume] = volume;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AppPaths::SetProgramFolder(QDir::cleanPath(QApplication::applicationDirPath() + "/../app"));
    Log::Open(Log::DefaultPath());
    Fonts::LoadFolder(AppPaths::Asset("Fonts"));
    AccessibleElementList elements(&application);
    const QStringList arguments = application.arguments();
    wide = arguments.contains("--wide");

    const std::unique_ptr<SettingsStore> store = SettingsStore::Load(AppPaths::Data("settings.json"));
    store->Update<GeneralSettings>(QStringLiteral("generalSettings"), [](GeneralSettings settings) {
        settings.LayoutStyle = VorleLayoutStyle::Vorle;
        return settings;
    });
    QObject::connect(store.get(), &SettingsStore::Changed,
                     [&] { Guarded("stage: save failed: ", [&] { store->Save(); }); });
    const FeatureModule modules[] = {
        {"StandInWidgets", [] { return std::unique_ptr<IFeatureModule>(std::make_unique<StandInWidgets>()); }},
        {"QuibFeature", [] { return std::unique_ptr<IFeatureModule>(std::make_unique<QuibFeature>()); }},
    };
    FeatureRegistry::Initialize(*store, modules);

    OverlayManager overlays(
        *store, [] { Log::Info("stage: settings"); }, [] { QApplication::quit(); });
    overlays.Start(false, false);
    if (arguments.contains("--no-foreground"))
        for (IOverlayWindow* window : overlays.Windows())
            window->SetActivateOnOpen(false);

    if (arguments.contains("--settings")) {
        auto* window =
            new SettingsWindow({.Store = *store, .Overlays = &overlays, .Quit = [] { QApplication::quit(); }},
                               SettingsSection::Quib);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        // Below the overlay's band, which takes the pointer at the top of the display.
        window->resize(1100, 560);
        window->move(window->x(), 510);
    }
    Log::Info("stage: started");
    const int code = QApplication::exec();
    overlays.Shutdown();
    return code;
}
