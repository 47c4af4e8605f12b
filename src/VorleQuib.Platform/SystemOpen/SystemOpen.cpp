/*
 * Picks the program that opens a settings page on a Linux desktop from a fixed table. It starts
 * nothing itself and asks its caller through `found` what is installed, so the choice can be made
 * without the real system.
 */
#include "VorleQuib.Platform/SystemOpen/SystemOpen.h"

#include <vector>

namespace VorleQuib {

std::optional<SystemOpen::Command>
SystemOpen::LinuxSettingsCommand(const QString& uri, const std::function<QString(const QString&)>& found)
{
    struct Choice {
        const char* Page;
        const char* Program;
        QStringList Arguments;
    };
    // Each desktop's own program for the page, GNOME's first; a page without a match opens nothing.
    static const std::vector<Choice> choices = {
        {"network-status", "gnome-control-center", {"network"}},
        {"network-status", "nm-connection-editor", {}},
        {"network-wifi", "gnome-control-center", {"wifi"}},
        {"network-wifi", "nm-connection-editor", {}},
        {"batterysaver", "gnome-control-center", {"power"}},
        {"batterysaver", "xfce4-power-manager-settings", {}},
        {"powersleep", "gnome-control-center", {"power"}},
        {"bluetooth", "gnome-control-center", {"bluetooth"}},
        {"bluetooth", "blueman-manager", {}},
        {"taskmanager", "gnome-system-monitor", {}},
        {"taskmanager", "xfce4-taskmanager", {}},
        {"taskmanager", "plasma-systemmonitor", {}},
    };
    // Cuts the scheme and any query: "ms-settings:network-wifi?x=1" gives "network-wifi".
    const QString page = uri.section(':', 1).section('?', 0, 0);
    for (const Choice& choice : choices) {
        if (page != QLatin1String(choice.Page))
            continue;
        // An empty path means not installed, and the search goes on: "bluetooth" without
        // gnome-control-center falls to blueman-manager. The order of the table's rows is thus the
        // order of preference.
        const QString path = found(QString::fromLatin1(choice.Program));
        if (!path.isEmpty())
            return Command{path, choice.Arguments};
    }
    return std::nullopt;
}

} // namespace VorleQuib
