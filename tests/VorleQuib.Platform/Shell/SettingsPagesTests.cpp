/*
 * Checks which desktop program opens for a Windows settings address, and which one serves as the
 * task manager. A fake finder decides what counts as installed, so the results do not depend on
 * the machine.
 */
#include "VorleQuib.Platform/Shell/SettingsPages.h"
#include "support/Support.h"

using namespace VorleQuib;
using SettingsPages::DesktopCommand;

namespace {

// Builds a finder that answers with a path under /usr/bin, or with an empty string for a program
// that is not installed. It holds its own copy of the list, so it may outlive the argument.
SettingsPages::ProgramFinder Installed(QStringList programs)
{
    return [programs](const QString& program) {
        return programs.contains(program) ? "/usr/bin/" + program : QString();
    };
}

} // namespace

TEST(SettingsPages, FindsTheDesktopsOwnSettingsProgram)
{
    // With both installed, the control center wins and gets the page as its argument; the
    // connection editor is the fallback for network pages and takes none. It does not serve an
    // unknown page, so there the answer is empty. Letter case and the query are ignored:
    // "MS-Settings:Network-WiFi?activationSource=widget" still leads to "wifi". An address with
    // another scheme yields nothing.
    const QStringList both{"gnome-control-center", "nm-connection-editor"};
    const struct {
        const char* uri;
        QStringList installed;
        std::optional<DesktopCommand> command;
    } cases[] = {
        {"ms-settings:network-status", both, DesktopCommand{"/usr/bin/gnome-control-center", {"network"}}},
        {"ms-settings:network-status",
         {"nm-connection-editor"},
         DesktopCommand{"/usr/bin/nm-connection-editor", {}}},
        {"MS-Settings:Network-WiFi?activationSource=widget", both,
         DesktopCommand{"/usr/bin/gnome-control-center", {"wifi"}}},
        {"ms-settings:notifications", both, DesktopCommand{"/usr/bin/gnome-control-center", {"notifications"}}},
        {"ms-settings:privacy-webcam", both, DesktopCommand{"/usr/bin/gnome-control-center", {"camera"}}},
        {"ms-settings:batterysaver", {}, std::nullopt},
        {"ms-settings:batterysaver",
         {"xfce4-power-manager-settings"},
         DesktopCommand{"/usr/bin/xfce4-power-manager-settings", {}}},
        // A page the desktop has no panel for opens the settings program's first page.
        {"ms-settings:", {"gnome-control-center"}, DesktopCommand{"/usr/bin/gnome-control-center", {}}},
        {"ms-settings:unknown", {"gnome-control-center"}, DesktopCommand{"/usr/bin/gnome-control-center", {}}},
        {"ms-settings:unknown", {"nm-connection-editor"}, std::nullopt},
        {"https://example.com", both, std::nullopt},
    };
    for (const auto& [uri, installed, command] : cases)
        EXPECT_EQ(SettingsPages::DesktopSettingsCommand(uri, Installed(installed)), command)
            << uri << " " << installed.join(',').toStdString();
}

TEST(SettingsPages, FindsTheDesktopsSystemMonitor)
{
    // The finder's list names the Plasma monitor first, yet the Xfce one is chosen: the code's own
    // preference decides, not the order of installation.
    EXPECT_EQ(SettingsPages::DesktopTaskManager(Installed({"plasma-systemmonitor", "xfce4-taskmanager"})),
              (DesktopCommand{"/usr/bin/xfce4-taskmanager", {}}));
    EXPECT_EQ(SettingsPages::DesktopTaskManager(Installed({"gnome-control-center"})), std::nullopt);
}
