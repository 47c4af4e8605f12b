/*
 * Registers the terminal feature with a host built on a settings file in a temporary folder, then
 * checks the workspace, pane and command entries and that registering left the process environment
 * alone.
 */
#include "VorleQuib.App/Features/Terminal/TerminalFeature.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(TerminalFeature, RegistersItsPartsAndSetsNoWebViewFolderForTheProcess)
{
    // Cleared first, since a value inherited by the test process would fail the last check without
    // the feature having set it.
    qunsetenv("WEBVIEW2_USER_DATA_FOLDER");
    TempFolder folder;
    const std::unique_ptr<SettingsStore> store = SettingsStore::Load(folder.Path("settings.json"));
    FeatureHost host(*store);
    TerminalFeature().Register(host);
    EXPECT_TRUE(host.Workspaces.contains(VorleMode::Terminal));
    EXPECT_TRUE(host.Panes.contains(SettingsSection::Terminal));
    EXPECT_TRUE(host.Commands.contains("terminal.restart"));
    // What the process holds, the shells and the programs of launch tiles inherit.
    EXPECT_FALSE(qEnvironmentVariableIsSet("WEBVIEW2_USER_DATA_FOLDER"));
}
