#pragma once

#include "VorleQuib.App/Settings/SettingsSection.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace VorleQuib {

/// A group of the settings sidebar: its name (none for the unnamed groups) and its sections in order.
struct SettingsSectionGroup {
    std::optional<QString> Name;
    std::span<const SettingsSection> Sections;
};

/// Which settings sections exist, where each stands in the sidebar, when it is offered, and how it is titled,
/// summarised, drawn and tinted.
namespace SettingsSections {

/// The sidebar's four groups in order; the named ones are "Workspaces" and "Features".
std::span<const SettingsSectionGroup> Groups();

/// True for the window's own sections; any other only when a feature registered its pane. Reads the published
/// feature host; before it exists only the own sections are offered.
bool Available(SettingsSection section);

/// The catalogue key of the title: "Section" and the member's name.
QString Key(SettingsSection section);
/// The summary text itself, looked up under Key followed by "Summary".
QString Summary(SettingsSection section);
/// The one-character glyph; any value outside the table gives the info glyph.
QString Glyph(SettingsSection section);
/// Any value outside the table gives Green.
QColor Tint(SettingsSection section);

/// The member's name, as "settings.open:" and "--settings:" spell it.
QString Name(SettingsSection section);
/// A member's name, compared case-sensitively, or its number.
std::optional<SettingsSection> Parse(const QString& text);
/// Every section in the order of their values.
std::span<const SettingsSection> All();

} // namespace SettingsSections
} // namespace VorleQuib
