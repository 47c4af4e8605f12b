#pragma once

#include "VorleQuib.Platform/Window/PixelRect.h"

#include <QString>

#include <windows.h>

#include <optional>

/// Thin operations of the Windows side that both the desktop's and the overlay window's code use.
namespace VorleQuib::Win32 {

inline HWND ToHwnd(std::uintptr_t handle)
{
    return reinterpret_cast<HWND>(handle);
}

inline PixelRect ToPixelRect(const RECT& rect)
{
    return {std::int32_t(rect.left), std::int32_t(rect.top), std::int32_t(rect.right),
            std::int32_t(rect.bottom)};
}

/// Effective horizontal dots per inch / 96, or 1 when the system cannot say.
double MonitorScale(HMONITOR monitor);

/// The friendly name of the monitor on a display device ("\\.\DISPLAY1"), or none.
std::optional<QString> MonitorModel(const QString& deviceName);

/// The foreground window, unless it is one of `own`, the shell's or the desktop's window.
HWND ForeignForeground(const HWND* own, std::size_t count);

/// Whether `window` covers the whole of its monitor; `monitor` receives that monitor.
bool CoversMonitor(HWND window, HMONITOR& monitor);

} // namespace VorleQuib::Win32
