#pragma once

namespace VorleQuib {

/// The widgets of the widget panel, stored by their camelCase names.
enum class QuibWidgetId {
    Calendar,
    Media,
    Shortcuts,
    Mirror,
    Notes,
    QuickApps,
    TodoList,
    Activity,
    Timer,
    AiUsage,
    Clipboard,
    Weather,
    Tray,
    Pulse,
    Volume,
    Network,
    Power,
    Screenshot,
};

} // namespace VorleQuib
