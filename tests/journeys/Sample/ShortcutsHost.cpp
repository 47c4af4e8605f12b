// The workspace shortcuts as the program runs them, beside a workspace feature of the test's own: its panel is
// a coloured window that a shortcut opens on the display under the pointer and closes again, and the keyboard
// shortcuts pane is shown in a window of its own. Settings are kept in the data folder as the program keeps
// them. Usage: ShortcutsHost

#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsFeature.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsPane.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/TitleBarWindow.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>

using namespace VorleQuib;

namespace {

/// A workspace's panel: a coloured window at the top of the display under the pointer, made anew each time
/// it opens, so that its elements are gone when it closes.
class StandInPanel {
public:
    StandInPanel(VorleMode mode, QColor color) : mode_(mode), color_(color) {}

    void Toggle()
    {
        if (window_) {
            window_.reset();
            Log::Info("stand-in: {0} closed", mode_);
            return;
        }
        window_ = std::make_unique<ElementWindow>(
            WindowStyle{.Translucent = true, .Frameless = true, .Topmost = true, .Tool = true});
        window_->setWindowTitle("StandInPanel" + NameOf(mode_));
        auto& root = window_->SetContent<Border>()
                         .Background(color_)
                         .CornerRadius(24)
                         .AccessibleName("StandInPanel" + NameOf(mode_))
                         .Role(AccessibleRole::Pane);
        root.Set<TextBlock>(NameOf(mode_)).Size(20).SemiBold().Foreground(Qt::white).Centered();
        window_->resize(420, 180);
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        const QRect display = (screen ? screen : QGuiApplication::primaryScreen())->geometry();
        window_->move(display.center().x() - window_->width() / 2, display.top());
        window_->show();
        Log::Info("stand-in: {0} opened at {1},{2}", mode_, window_->x(), window_->y());
    }

private:
    VorleMode mode_;
    QColor color_;
    std::unique_ptr<ElementWindow> window_;
};

class StandInFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override
    {
        for (auto& [mode, panel] : panels_) {
            host.Workspaces[mode] = {};
            host.Commands["workspace.toggle:" + NameOf(mode)] = [&panel = *panel] { panel.Toggle(); };
        }
    }

private:
    std::map<VorleMode, std::unique_ptr<StandInPanel>> panels_ = [] {
        std::map<VorleMode, std::unique_ptr<StandInPanel>> panels;
        panels[VorleMode::Quib] = std::make_unique<StandInPanel>(VorleMode::Quib, QColor(100, 210, 255));
        panels[VorleMode::Tray] = std::make_unique<StandInPanel>(VorleMode::Tray, QColor(94, 92, 230));
        return panels;
    }();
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

    TitleBarWindow pane;
    pane.SetTitle(QStringLiteral("Keyboard shortcuts"));
    pane.SetBackground(SettingsTheme::Window);
    auto& column = pane.SetClient<ScrollViewer>().Set<StackPanel>().Spacing(20);
    column.Margin({28, 12, 28, 28});
    for (Element* element : KeyboardShortcutsPane::Build(HotkeyService::Instance()))
        column.Insert(*element);
    pane.resize(720, 560);
    pane.show();
    Log::Info("host: started");
    return QApplication::exec();
}
