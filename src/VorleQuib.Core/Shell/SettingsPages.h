#pragma once

#include <QString>

#include <optional>

namespace VorleQuib::SettingsPages {

/// True for a page of the system's settings ("ms-settings:network-wifi").
bool IsSettingsPage(const QString& uri);

/// The panel of the Linux desktop's own settings program that stands for a system settings page; an empty
/// name opens the program's first page. Nothing for a text that is no settings page.
std::optional<QString> DesktopPanel(const QString& uri);

} // namespace VorleQuib::SettingsPages
