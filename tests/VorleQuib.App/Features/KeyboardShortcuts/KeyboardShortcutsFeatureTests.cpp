/*
 * Starts a workspace feature and the shortcuts feature through the registry, sends a real Ctrl +
 * Shift + 1 to the system and checks that the workspace's toggle command runs. The hotkey service
 * is reached through its shared instance, which has to start with Initialize and stop with
 * Shutdown.
 */
#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsFeature.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

#include "SystemKeys.h"

using namespace VorleQuib;

namespace {

class WidgetPanelFeature : public IFeatureModule {
public:
    explicit WidgetPanelFeature(int& toggles) : toggles_(toggles) {}
    void Register(FeatureHost& host) override
    {
        host.Workspaces[VorleMode::Quib] = {};
        // The command captures this module, so the module has to live as long as the command can
        // run.
        host.Commands["workspace.toggle:Quib"] = [this] { ++toggles_; };
    }

private:
    int& toggles_;
};

} // namespace

TEST(KeyboardShortcutsFeature, StartsTheShortcutsWithTheFeaturesAndStopsThemWithThem)
{
    TempFolder folder;
    const auto settings = SettingsStore::Load(folder.Path("settings.json"));
    int toggles = 0;
    const FeatureModule modules[] = {
        {"QuibFeature", [&] { return std::make_unique<WidgetPanelFeature>(toggles); }},
        {"KeyboardShortcutsFeature", [] { return std::make_unique<KeyboardShortcutsFeature>(); }},
    };
    LogCapture log;
    FeatureRegistry::Initialize(*settings, modules);
    ASSERT_TRUE(HotkeyService::Instance().IsStarted());
    EXPECT_TRUE(
        log.Contains("hotkeys: registered Quib=Ctrl + Shift + 1; feature off or not in this build: Tray"))
        << log.Lines().join('\n');

    // A real press of the system's, from the keyboard.
    PressCtrlShift1();
    // The press travels through the system before the command runs, so the count is awaited rather
    // than read at once.
    ASSERT_TRUE(WaitUntil([&] { return toggles == 1; }));

    FeatureRegistry::Shutdown();
    EXPECT_FALSE(HotkeyService::Instance().IsStarted());
}
