#pragma once

#include "VorleQuib.Platform/Window/PixelRect.h"

#include <QRect>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QScreen;

/// The desktop as the overlay sees it: the pointer, the keyboard's state, the foreground window and the
/// monitors. Everything is in physical pixels; queries that fail give the empty or default values said below.
namespace VorleQuib::Desktop {

/// A window of any program: an HWND on Windows, a window id of the X server on Linux. 0 is none.
using WindowHandle = std::uintptr_t;

/// The pointer's position; none when it cannot be read.
std::optional<PixelPoint> TryCursorPosition();

/// The pointer's position; (0, 0) when it cannot be read.
inline PixelPoint CursorPosition()
{
    return TryCursorPosition().value_or(PixelPoint{});
}

/// True while the left, right or middle mouse button is held.
bool IsMouseButtonDown();

/// Whether the left, right or middle mouse button went down since the last call, also when it is up again: a
/// click shorter than a poll's interval, which IsMouseButtonDown never sees. The first call only starts
/// watching on systems that must ask for the presses, and answers false there.
bool TakeMouseButtonPress();

/// Alt is either Alt key.
enum class Key { Escape, Alt };

/// True while the key is held, whichever window has the keyboard.
bool IsKeyDown(Key key);

/// The window that has the keyboard; 0 when none.
WindowHandle ForegroundWindow();

/// Whether the handle is a window that could become the foreground window: it exists and is not minimised.
bool CanTakeForeground(WindowHandle window);

/// Whether the window exists and is shown. Any thread on Windows; the UI thread on Linux, where the shared
/// connection to the X server lives.
bool IsWindowVisible(WindowHandle window);

/// Restores the window when it is minimised and makes it the foreground window, with the keyboard. False when
/// the system refused.
bool RestoreAndFocus(WindowHandle window);

/// How long after RestoreAndFocus the window may still become the foreground window: none where the system
/// answers the request at once, the window manager's round trip where it only passes the request on.
std::chrono::milliseconds ForegroundGrantTime();

/// The window's outer rectangle; empty when it cannot be read.
PixelRect WindowRect(WindowHandle window);

/// The window's class ("WM_CLASS" on Linux), up to 256 characters; empty when it cannot be read.
QString ClassName(WindowHandle window);

struct Monitor {
    /// What identifies the monitor in stored settings: "\\.\DISPLAY1", or the output's name ("HDMI-1").
    QString DeviceName;
    /// The monitor's own name when the system knows it, else the device name.
    QString DisplayName;
    PixelRect Bounds;
    PixelRect WorkArea;
    /// Effective pixels per device-independent pixel: 1.5 for 144 dots per inch.
    double Scale = 1.0;
    bool IsPrimary = false;

    friend bool operator==(const Monitor&, const Monitor&) = default;
};

/// Whether the system lets programs animate; true where it has no such switch.
bool AnimationsEnabled();

/// Whether the system shows its advanced visual effects (transparency); true where it has no such switch.
bool AdvancedEffectsEnabled();

/// The connected monitors in the order in which the system lists them; `IsPrimary` marks the primary one.
std::vector<Monitor> Monitors();

/// A screen of the framework, as far as matching it with a monitor needs.
struct ScreenPlace {
    QString Name;
    /// In the framework's units.
    QRect Geometry;
    double Ratio = 1.0;
};

/// Which of `screens` shows the monitor with the device name `name` at `bounds`: the one of that name (the
/// device name on Windows, the output's on Linux, in any case), else the one whose top-left is the monitor's.
/// The framework keeps a scaled screen's top-left in pixels and scales only its size, so the top-left is
/// compared both as it stands and scaled. None when no screen fits.
std::optional<std::size_t> ScreenIndexOf(std::span<const ScreenPlace> screens, const QString& name,
                                         const PixelRect& bounds);

/// The framework's screen that shows the monitor, as ScreenIndexOf finds it; null when none does.
QScreen* ScreenOf(const QString& name, const PixelRect& bounds);

/// The monitor that holds most of the window, or the nearest one; none when there are no monitors.
std::optional<Monitor> MonitorOf(WindowHandle window);

/// The monitor that a full-screen foreground application covers, or none. The program's own windows, the
/// desktop and the shell's bars are never full-screen applications.
std::optional<Monitor> FullscreenMonitor(std::span<const WindowHandle> ownWindows);

/// What the system says of the user's state, as the full-screen test reads it (Windows' notification states).
enum class UserState {
    NotPresent = 1,
    Busy = 2,
    RunningDirect3D = 3,
    Presentation = 4,
    AcceptsNotifications = 5,
    QuietTime = 6,
    App = 7
};

/// The full-screen rule for a foreground application: the system must say that one runs (busy, a full-screen
/// Direct3D program or a presentation), and its window must cover its monitor, unless it is the Direct3D one,
/// whose window may be smaller than the monitor.
bool IsFullscreenApplication(std::optional<UserState> state, bool coversMonitor);

/// Whether the foreground window, unless it is `except`, covers its whole monitor.
bool ForegroundCoversMonitor(WindowHandle except);

} // namespace VorleQuib::Desktop
