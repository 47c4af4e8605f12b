/*
 * Maps the system's settings links to panels of a Linux desktop's settings program by a fixed
 * table. Several pages may share one panel.
 */
#include "VorleQuib.Core/Shell/SettingsPages.h"

#include <array>
#include <utility>

namespace VorleQuib::SettingsPages {

namespace {

constexpr QStringView Scheme = u"ms-settings:";

// The page after the scheme, and the desktop's panel that shows the same switches.
constexpr std::array<std::pair<QStringView, QStringView>, 14> Panels{{
    {u"network-wifi", u"wifi"},
    {u"network-airplanemode", u"wifi"},
    {u"network-status", u"network"},
    {u"network", u"network"},
    {u"network-ethernet", u"network"},
    {u"bluetooth", u"bluetooth"},
    {u"batterysaver", u"power"},
    {u"powersleep", u"power"},
    {u"easeofaccess", u"universal-access"},
    {u"easeofaccess-closedcaptioning", u"universal-access"},
    {u"nightlight", u"display"},
    {u"display", u"display"},
    {u"privacy-location", u"location"},
    {u"sound", u"sound"},
}};

} // namespace

bool IsSettingsPage(const QString& uri)
{
    return uri.startsWith(Scheme, Qt::CaseInsensitive);
}

std::optional<QString> DesktopPanel(const QString& uri)
{
    if (!IsSettingsPage(uri))
        return std::nullopt;
    // The scheme matched regardless of case, so cutting by its length is enough:
    // "MS-Settings:Network-WiFi" becomes "network-wifi" and finds "wifi".
    const QString page = uri.mid(Scheme.size()).trimmed().toLower();
    for (const auto& [name, panel] : Panels) {
        // Whole names are compared, so "network" does not catch "network-wifi" and the table's
        // order does not matter.
        if (page == name)
            return panel.toString();
    }
    // An empty name, unlike nullopt, still means a settings page, just one without a panel in the
    // table.
    return QString();
}

} // namespace VorleQuib::SettingsPages
