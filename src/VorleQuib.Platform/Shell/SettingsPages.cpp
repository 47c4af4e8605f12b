/*
 * Turns a settings address into a command for a Linux desktop program by walking a fixed table and
 * asking the caller's finder which program is installed. DesktopSettingsCommand cuts the page name
 * out of the address and tries the page's rows in order; DesktopTaskManager does the same with a
 * plain list of names. Both go through Installed, which builds the command, and nothing is started
 * here.
 */
#include "VorleQuib.Platform/Shell/SettingsPages.h"

namespace VorleQuib::SettingsPages {

namespace {

constexpr QStringView Scheme = u"ms-settings:";
constexpr QStringView SettingsProgram = u"gnome-control-center";

// One page may have several rows; their order in the table is the order of preference.
struct Choice {
    QStringView Page;
    QStringView Program;
    /// The panel that shows the same switches; empty for a program that has one window.
    QStringView Panel;
};

// The page after the scheme and each desktop's program for it, the settings program's panel first.
constexpr Choice PageChoices[] = {
    {u"network-wifi", SettingsProgram, u"wifi"},
    {u"network-wifi", u"nm-connection-editor", {}},
    {u"network-airplanemode", SettingsProgram, u"wifi"},
    {u"network-status", SettingsProgram, u"network"},
    {u"network-status", u"nm-connection-editor", {}},
    {u"network", SettingsProgram, u"network"},
    {u"network-ethernet", SettingsProgram, u"network"},
    {u"bluetooth", SettingsProgram, u"bluetooth"},
    {u"bluetooth", u"blueman-manager", {}},
    {u"batterysaver", SettingsProgram, u"power"},
    {u"batterysaver", u"xfce4-power-manager-settings", {}},
    {u"powersleep", SettingsProgram, u"power"},
    {u"easeofaccess", SettingsProgram, u"universal-access"},
    {u"easeofaccess-closedcaptioning", SettingsProgram, u"universal-access"},
    {u"nightlight", SettingsProgram, u"display"},
    {u"display", SettingsProgram, u"display"},
    {u"privacy-location", SettingsProgram, u"location"},
    {u"sound", SettingsProgram, u"sound"},
    {u"notifications", SettingsProgram, u"notifications"},
    {u"privacy-webcam", SettingsProgram, u"camera"},
};

constexpr QStringView TaskManagers[] = {u"gnome-system-monitor", u"xfce4-taskmanager", u"plasma-systemmonitor"};

// The command carries the path that the finder gave, not the bare name; an empty panel means no
// argument at all, rather than an empty one.
std::optional<DesktopCommand> Installed(QStringView program, QStringView panel, const ProgramFinder& found)
{
    const QString path = found(program.toString());
    if (path.isEmpty())
        return std::nullopt;
    return DesktopCommand{path, panel.isEmpty() ? QStringList() : QStringList{panel.toString()}};
}

} // namespace

bool IsSettingsPage(const QString& uri)
{
    return uri.startsWith(Scheme, Qt::CaseInsensitive);
}

// "ms-settings:Network-WiFi?x=1" becomes "network-wifi": the settings program with "wifi" if it is
// installed, else nm-connection-editor.
std::optional<DesktopCommand> DesktopSettingsCommand(const QString& uri, const ProgramFinder& found)
{
    if (!IsSettingsPage(uri))
        return std::nullopt;
    // Windows ignores what follows the page ("?activationSource=..."), and so does the desktop.
    const QString page = uri.mid(Scheme.size()).section(u'?', 0, 0).trimmed().toLower();
    // Tells a page without an installed program from a page that the table lacks.
    bool known = false;
    for (const Choice& choice : PageChoices) {
        if (page != choice.Page)
            continue;
        known = true;
        if (auto command = Installed(choice.Program, choice.Panel, found))
            return command;
    }
    // Each page in the table has a row for the settings program, so for a known page it has been
    // tried already; an unknown or empty page opens it without a panel.
    return known ? std::nullopt : Installed(SettingsProgram, {}, found);
}

std::optional<DesktopCommand> DesktopTaskManager(const ProgramFinder& found)
{
    for (QStringView program : TaskManagers) {
        if (auto command = Installed(program, {}, found))
            return command;
    }
    return std::nullopt;
}

} // namespace VorleQuib::SettingsPages
