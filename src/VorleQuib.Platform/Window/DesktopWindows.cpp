/*
 * Answers the desktop queries through Win32, with the newer exports looked up at run time and
 * transparency read from a WinRT settings object. Monitor queries meet in Describe, which gathers
 * one monitor's names, rectangles and scale from its handle. The full-screen queries take the
 * foreground window, drop the caller's own and the shell's, and compare the rest with its monitor;
 * FullscreenMonitor also weighs the system's notification state. Calls that fail turn into an
 * empty value or a default, not an exception.
 */
#include "VorleQuib.Platform/Window/Desktop.h"

#include "VorleQuib.Platform/WinRT/Abi.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"
#include "VorleQuib.Platform/Window/Windows/Win32.h"

#include <algorithm>
#include <array>

namespace VorleQuib {
namespace {

constexpr int EffectiveDpi = 0;

// Gives null when the library or the export is missing, so callers test before calling. The module
// is not released, which keeps the returned pointer valid for the statics that hold it.
template <class Function>
Function Bound(const wchar_t* library, const char* name)
{
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

/// Bound late: shcore.dll and this export are missing on older systems and under some emulators.
HRESULT DpiForMonitor(HMONITOR monitor, UINT* x, UINT* y)
{
    using Function = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto function = Bound<Function>(L"shcore.dll", "GetDpiForMonitor");
    return function ? function(monitor, EffectiveDpi, x, y) : E_NOTIMPL;
}

/// The view-management settings' interface that tells whether transparency effects are on.
struct UISettings4 : WinRT::Inspectable {
    static constexpr Guid Iid = WinRT::MakeGuid("52bb3002-919b-4d6b-9b78-8dd66ff4b93b");
    // The declaration stands for a slot in the object's function table: it has to come first after
    // the inherited ones, with this exact signature.
    virtual WinRT::Hresult get_AdvancedEffectsEnabled(std::uint8_t* value) = 0;

protected:
    // Not virtual, because a virtual destructor would add entries to the function table that the
    // runtime's object does not have.
    ~UISettings4() = default;
};

std::optional<Desktop::UserState> NotificationState()
{
    using Function = HRESULT(WINAPI*)(int*);
    static const auto function = Bound<Function>(L"shell32.dll", "SHQueryUserNotificationState");
    int state = 0;
    if (!function || FAILED(function(&state)))
        return std::nullopt;
    // A value outside the enumeration does no harm: IsFullscreenApplication answers false for it
    // by default.
    return Desktop::UserState(state);
}

std::optional<Desktop::Monitor> Describe(HMONITOR handle)
{
    MONITORINFOEXW info{};
    // The size tells GetMonitorInfoW that this is the extended structure; without it the call
    // would fail or leave szDevice unfilled.
    info.cbSize = sizeof info;
    if (!handle || !GetMonitorInfoW(handle, &info))
        return std::nullopt;
    Desktop::Monitor monitor;
    monitor.DeviceName = QString::fromWCharArray(info.szDevice);
    monitor.DisplayName = Win32::MonitorModel(monitor.DeviceName).value_or(monitor.DeviceName);
    monitor.Bounds = Win32::ToPixelRect(info.rcMonitor);
    monitor.WorkArea = Win32::ToPixelRect(info.rcWork);
    monitor.Scale = Win32::MonitorScale(handle);
    monitor.IsPrimary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return monitor;
}

// Called by EnumDisplayMonitors for each monitor, with the vector of Monitors behind `list`. A
// monitor that cannot be described is left out, and TRUE keeps the enumeration going to the next.
BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list)
{
    if (auto monitor = Describe(handle))
        reinterpret_cast<std::vector<Desktop::Monitor>*>(list)->push_back(*monitor);
    return TRUE;
}

bool IsShellWindow(HWND window)
{
    if (window == GetShellWindow() || window == GetDesktopWindow())
        return true;
    // Room for a class name of 256 characters and its zero. When the name cannot be read the
    // buffer stays empty and matches none of the shell's classes.
    wchar_t name[257] = {};
    GetClassNameW(window, name, 257);
    const QString className = QString::fromWCharArray(name);
    for (const char* shell : {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd"}) {
        if (className == QLatin1String(shell))
            return true;
    }
    return false;
}

} // namespace

// The horizontal dots per inch over the 96 of an unscaled monitor: 120 gives 1.25, 192 gives 2.
// Without a usable answer the monitor counts as unscaled.
double Win32::MonitorScale(HMONITOR monitor)
{
    UINT x = 0, y = 0;
    if (!monitor || FAILED(DpiForMonitor(monitor, &x, &y)) || x == 0)
        return 1.0;
    return x / 96.0;
}

// Finds the active display path whose source has the given device name, then asks the target of
// that same path for the monitor's friendly name. Without a name the result is none, and Describe
// shows the device name instead.
std::optional<QString> Win32::MonitorModel(const QString& deviceName)
{
    UINT32 pathCount = 0, modeCount = 0;
    if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<DISPLAYCONFIG_PATH_INFO> paths(pathCount);
    std::vector<DISPLAYCONFIG_MODE_INFO> modes(modeCount);
    if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount, modes.data(),
                           nullptr) != ERROR_SUCCESS)
        return std::nullopt;
    // The query may fill fewer paths than it was given room for; the unused entries at the end
    // must not be searched.
    paths.resize(pathCount);
    for (const DISPLAYCONFIG_PATH_INFO& path : paths) {
        DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
        source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
        source.header.size = sizeof source;
        source.header.adapterId = path.sourceInfo.adapterId;
        source.header.id = path.sourceInfo.id;
        // A source that cannot be read skips just its own path, since a later one may still match.
        if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS ||
            QString::fromWCharArray(source.viewGdiDeviceName).compare(deviceName, Qt::CaseInsensitive) != 0)
            continue;
        DISPLAYCONFIG_TARGET_DEVICE_NAME target{};
        target.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME;
        target.header.size = sizeof target;
        target.header.adapterId = path.targetInfo.adapterId;
        target.header.id = path.targetInfo.id;
        if (DisplayConfigGetDeviceInfo(&target.header) != ERROR_SUCCESS)
            return std::nullopt;
        const QString name = QString::fromWCharArray(target.monitorFriendlyDeviceName);
        return name.isEmpty() ? std::nullopt : std::optional(name);
    }
    return std::nullopt;
}

HWND Win32::ForeignForeground(const HWND* own, std::size_t count)
{
    HWND foreground = GetForegroundWindow();
    // An empty list of own windows is fine: the search then ends where it starts and excludes
    // nothing.
    if (!foreground || std::find(own, own + count, foreground) != own + count || IsShellWindow(foreground))
        return nullptr;
    return foreground;
}

bool Win32::CoversMonitor(HWND window, HMONITOR& monitor)
{
    // A window that lies on no monitor gives null here and covers nothing. The handle is handed
    // out even when the answer is false, because FullscreenMonitor needs it for a Direct3D window
    // smaller than its monitor.
    monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RECT rect{};
    if (!monitor || !GetMonitorInfoW(monitor, &info) || !GetWindowRect(window, &rect))
        return false;
    return ToPixelRect(rect).Covers(ToPixelRect(info.rcMonitor));
}

namespace Desktop {

std::optional<PixelPoint> TryCursorPosition()
{
    POINT point{};
    if (!GetCursorPos(&point))
        return std::nullopt;
    return PixelPoint{std::int32_t(point.x), std::int32_t(point.y)};
}

bool IsMouseButtonDown()
{
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        // The high bit is set while the button is down at this moment.
        if (GetAsyncKeyState(button) & 0x8000)
            return true;
    }
    return false;
}

bool TakeMouseButtonPress()
{
    // The low bit tells of a press since the last call; every button is asked so that each bit is cleared.
    bool pressed = false;
    // The call stands to the left of `||`, so a press already found does not skip the remaining
    // buttons.
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
        pressed = (GetAsyncKeyState(button) & 0x0001) != 0 || pressed;
    return pressed;
}

bool IsKeyDown(Key key)
{
    // VK_MENU stands for either Alt key.
    const int code = key == Key::Escape ? VK_ESCAPE : VK_MENU;
    return (GetAsyncKeyState(code) & 0x8000) != 0;
}

WindowHandle ForegroundWindow()
{
    return reinterpret_cast<WindowHandle>(GetForegroundWindow());
}

bool CanTakeForeground(WindowHandle window)
{
    const HWND hwnd = Win32::ToHwnd(window);
    return hwnd && IsWindow(hwnd) && !IsIconic(hwnd);
}

bool IsWindowVisible(WindowHandle window)
{
    const HWND hwnd = Win32::ToHwnd(window);
    return hwnd && ::IsWindowVisible(hwnd);
}

bool RestoreAndFocus(WindowHandle window)
{
    const HWND hwnd = Win32::ToHwnd(window);
    if (!hwnd || !IsWindow(hwnd))
        return false;
    // Has to be done separately, as SetForegroundWindow does not restore a minimised window.
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    if (SetForegroundWindow(hwnd))
        return true;
    // The system lets only the foreground's own thread hand the foreground on; joining its input for the call
    // makes this thread count as that.
    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD thisThread = GetCurrentThreadId();
    // With no foreground thread, or when it is this one, there is no other input to join and a
    // second attempt would gain nothing.
    if (!foregroundThread || foregroundThread == thisThread)
        return false;
    AttachThreadInput(thisThread, foregroundThread, TRUE);
    const bool moved = SetForegroundWindow(hwnd);
    // Undone whether or not the window moved; otherwise the two threads would go on sharing their
    // input state.
    AttachThreadInput(thisThread, foregroundThread, FALSE);
    return moved;
}

std::chrono::milliseconds ForegroundGrantTime()
{
    // SetForegroundWindow has moved the foreground, or refused, by the time it returns.
    return std::chrono::milliseconds(0);
}

PixelRect WindowRect(WindowHandle window)
{
    RECT rect{};
    if (!window || !GetWindowRect(Win32::ToHwnd(window), &rect))
        return {};
    return Win32::ToPixelRect(rect);
}

QString ClassName(WindowHandle window)
{
    wchar_t name[257] = {};
    const int length = window ? GetClassNameW(Win32::ToHwnd(window), name, 257) : 0;
    // A failed read has length 0 and gives an empty string.
    return QString::fromWCharArray(name, std::max(length, 0)).left(256);
}

bool AnimationsEnabled()
{
    BOOL enabled = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0))
        return true;
    return enabled != FALSE;
}

bool AdvancedEffectsEnabled()
{
    // One settings object serves for the program's life; it is never released, since the runtime may be gone
    // by the time static objects are destroyed. Its answer follows the user's setting as it changes.
    static UISettings4* const settings =
        WinRT::ActivateAs<UISettings4>(u"Windows.UI.ViewManagement.UISettings").Detach();
    // Starts as on, and a failed activation or a failed read answers the same. A failed activation
    // is kept as null and not tried again.
    std::uint8_t enabled = 1;
    if (!settings || !WinRT::Succeeded(settings->get_AdvancedEffectsEnabled(&enabled)))
        return true;
    return enabled != 0;
}

std::vector<Monitor> Monitors()
{
    std::vector<Monitor> monitors;
    // The enumeration runs its callback before it returns, so passing the address of a local
    // vector is sound.
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

std::optional<Monitor> MonitorOf(WindowHandle window)
{
    // Unlike in CoversMonitor, a window outside every monitor gets the nearest one.
    return Describe(MonitorFromWindow(Win32::ToHwnd(window), MONITOR_DEFAULTTONEAREST));
}

std::optional<Monitor> FullscreenMonitor(std::span<const WindowHandle> ownWindows)
{
    // Read once and used for both tests below, so that they judge the same state. The first
    // assumes a covering window, to leave early before any window is looked at; the second uses
    // the real answer. A busy state with a 1280 by 720 window on a 1920 by 1080 monitor passes the
    // first and fails the second, while the Direct3D state passes both.
    const auto state = NotificationState();
    // Nothing to look for unless the system says that a full-screen application may run.
    if (!IsFullscreenApplication(state, true))
        return std::nullopt;
    std::vector<HWND> own;
    for (const WindowHandle window : ownWindows)
        own.push_back(Win32::ToHwnd(window));
    const HWND foreground = Win32::ForeignForeground(own.data(), own.size());
    if (!foreground)
        return std::nullopt;
    HMONITOR monitor = nullptr;
    const bool covers = Win32::CoversMonitor(foreground, monitor);
    if (!monitor || !IsFullscreenApplication(state, covers))
        return std::nullopt;
    return Describe(monitor);
}

// Does not ask for the notification state, so a borderless window that fills its monitor counts
// here even when the system reports no full-screen application.
bool ForegroundCoversMonitor(WindowHandle except)
{
    const HWND own = Win32::ToHwnd(except);
    const HWND foreground = Win32::ForeignForeground(&own, 1);
    HMONITOR monitor = nullptr;
    return foreground && Win32::CoversMonitor(foreground, monitor);
}

} // namespace Desktop
} // namespace VorleQuib
