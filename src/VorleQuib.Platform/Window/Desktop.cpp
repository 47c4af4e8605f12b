#include "VorleQuib.Platform/Window/Desktop.h"

namespace VorleQuib::Desktop {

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
