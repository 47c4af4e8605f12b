#pragma once

namespace VorleQuib {

/// The sections of the settings window. Their names follow "settings.open:" and "--settings:".
enum class SettingsSection {
    General = 1,
    Appearance = 2,
    Displays = 3,
    Behavior = 4,
    Permissions = 5,
    Quib = 6,
    Music = 7,
    Tray = 8,
    Clipboard = 9,
    Calendar = 10,
    Agents = 11,
    LiveActivities = 12,
    WhatsApp = 13,
    Downloads = 14,
    Terminal = 15,
    DropArea = 16,
    KeyboardShortcuts = 17,
    About = 18,
};

} // namespace VorleQuib
