#pragma once

#include "VorleQuib.Core/Overlay/VorleMode.h"

#include <QStringView>

#include <array>
#include <span>

/// Which workspaces may be switched off, and which one opens first.
namespace VorleQuib::WorkspaceAvailability {

/// Every workspace, in the order of the dock and of every list of enabled workspaces.
inline constexpr std::array Workspaces{
    VorleMode::Quib,      VorleMode::Music,  VorleMode::Calendar, VorleMode::Tray,
    VorleMode::Clipboard, VorleMode::Agents, VorleMode::Terminal,
};

/// True when another workspace than `mode` stays on, so that the panel always has a page.
bool CanDisable(VorleMode mode, std::span<const VorleMode> enabled);

/// The workspace to open first, from the stored "openingWorkspace": a mode's name in any case, or its number.
/// A value that names no enabled workspace gives the first enabled one, and Quib when none is.
VorleMode OpeningMode(QStringView value, std::span<const VorleMode> enabled);

} // namespace VorleQuib::WorkspaceAvailability
