#pragma once

#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Platform/X11/Connection.h"

#include <QObject>

#include <functional>
#include <optional>

namespace VorleQuib::Desktop {

/// What the full-screen check asks of the foreground window, kept until the server tells of a change: another
/// window becomes active (or takes the input focus, where the window manager names no active window), the
/// foreground window changes its state or type, moves, is resized or goes, or the monitors or the work area
/// change. A check while nothing changes thus makes no round trip. UI thread only, over the shared connection.
class ForegroundWatch : public QObject {
    Q_OBJECT
public:
    /// The active window as the full-screen check sees it.
    struct Foreground {
        /// 0 for none, the root, the desktop or a panel.
        WindowHandle Window = 0;
        /// The monitor that it covers in the window manager's full-screen state.
        std::optional<Monitor> Fullscreen;
    };

    /// The shared connection's, made on the first call.
    static ForegroundWatch& Of(X11::Connection& connection);

    /// `read` finds the answer from the server for the foreground window (0 for none), as
    /// Desktop::ForegroundWindow finds it; it is asked again only after a change.
    Foreground Current(const std::function<Foreground(WindowHandle foreground)>& read);

private:
    explicit ForegroundWatch(X11::Connection& connection);
    void OnEvent(const xcb_generic_event_t& event);
    /// Hears the window's changes from now on, and no longer those of the window heard before.
    void Follow(xcb_window_t window);

    X11::Connection& connection_;
    std::optional<Foreground> kept_;
    xcb_window_t followed_ = XCB_WINDOW_NONE;
    /// What this connection did not hear of the followed window before it was followed.
    std::uint32_t added_ = 0;
    xcb_atom_t active_ = XCB_ATOM_NONE;
    xcb_atom_t workArea_ = XCB_ATOM_NONE;
    xcb_atom_t state_ = XCB_ATOM_NONE;
    xcb_atom_t type_ = XCB_ATOM_NONE;
    std::uint8_t randrEvent_ = 0;
};

} // namespace VorleQuib::Desktop
