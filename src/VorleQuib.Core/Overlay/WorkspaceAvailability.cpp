/*
 * Decides from the enabled workspaces whether one may go and which opens first, reading the stored
 * value as a name, then as a number.
 */
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"

#include "VorleQuib.Core/Basics/Enums.h"

#include <algorithm>
#include <optional>

namespace VorleQuib {
namespace {

std::optional<VorleMode> ParseMode(QStringView value)
{
    if (const auto named = ParseEnum<VorleMode>(value))
        return named;
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    // toInt gives 0 on failure, which would read as Closed without isNumber. "3" gives Calendar;
    // "0" and "8" pass here and are refused by IsWorkspace in OpeningMode.
    if (!isNumber || number < 0 || number > static_cast<int>(VorleMode::Dragging))
        return std::nullopt;
    return static_cast<VorleMode>(number);
}

bool Contains(std::span<const VorleMode> modes, VorleMode mode)
{
    return std::ranges::find(modes, mode) != modes.end();
}

} // namespace

bool WorkspaceAvailability::CanDisable(VorleMode mode, std::span<const VorleMode> enabled)
{
    // Walks Workspaces rather than `enabled`, so a Closed or Dragging entry there doesn't count as
    // a remaining page.
    return std::ranges::any_of(Workspaces,
                               [&](VorleMode other) { return other != mode && Contains(enabled, other); });
}

VorleMode WorkspaceAvailability::OpeningMode(QStringView value, std::span<const VorleMode> enabled)
{
    if (const auto mode = ParseMode(value); mode && IsWorkspace(*mode) && Contains(enabled, *mode))
        return *mode;
    return enabled.empty() ? VorleMode::Quib : enabled.front();
}

} // namespace VorleQuib
