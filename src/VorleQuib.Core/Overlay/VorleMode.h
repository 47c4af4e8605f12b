#pragma once

namespace VorleQuib {

/// The page the overlay's panel shows. Stored, and passed in commands, by name.
enum class VorleMode {
    /// Only the closed shape shows.
    Closed,
    Quib,
    Music,
    Calendar,
    Tray,
    Clipboard,
    Agents,
    Terminal,
    /// The page shown while files are dragged over the overlay.
    Dragging,
};

/// The seven pages the user opens; Closed and Dragging are states of the panel, not workspaces.
constexpr bool IsWorkspace(VorleMode mode)
{
    return mode >= VorleMode::Quib && mode <= VorleMode::Terminal;
}

} // namespace VorleQuib
