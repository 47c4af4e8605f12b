#include "VorleQuib.Platform/Window/Desktop.h"

namespace VorleQuib::Desktop {

bool IsFullscreenApplication(std::optional<UserState> state, bool coversMonitor)
{
    if (!state)
        return false;
    switch (*state) {
    case UserState::RunningDirect3D: return true;
    case UserState::Busy:
    case UserState::Presentation: return coversMonitor;
    default: return false;
    }
}

std::optional<Monitor> MonitorNamed(const QString& deviceName)
{
    // Windows names devices in any case ("\\.\DISPLAY1"); stored names may differ from the system's in it.
    for (const Monitor& monitor : Monitors()) {
        if (monitor.DeviceName.compare(deviceName, Qt::CaseInsensitive) == 0)
            return monitor;
    }
    return std::nullopt;
}

} // namespace VorleQuib::Desktop
