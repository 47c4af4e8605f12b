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

/// A top-level window of the class `className` that is never shown, its messages going to `procedure` and its
/// user data `owner`: the system's broadcasts (display changes, the end of the session) reach top-level windows
/// only, not message-only ones. Null when the system refuses; GetLastError tells why.
HWND CreateHiddenWindow(const wchar_t* className, WNDPROC procedure, DWORD extendedStyle, void* owner);

} // namespace VorleQuib::Win32
