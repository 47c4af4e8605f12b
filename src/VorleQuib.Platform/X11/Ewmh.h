#pragma once

#include "VorleQuib.Platform/X11/Connection.h"

#include <QByteArray>

#include <array>
#include <optional>

/// Properties and messages of the window manager's conventions (ICCCM and EWMH), over the shared connection.
namespace VorleQuib::X11::Ewmh {

/// The 32-bit items of a property; empty when it is not set or of another type.
std::vector<std::uint32_t> Read32(Connection& connection, xcb_window_t window, std::string_view property,
                                  xcb_atom_t type);

/// The bytes of a property of 8-bit items; empty when it is not set.
QByteArray Read8(Connection& connection, xcb_window_t window, std::string_view property);

void Write32(Connection& connection, xcb_window_t window, std::string_view property, xcb_atom_t type,
             const std::vector<std::uint32_t>& items);

/// A request to the window manager about `window`, sent to the root window as the conventions ask.
void SendToWindowManager(Connection& connection, xcb_window_t window, std::string_view message,
                         const std::array<std::uint32_t, 5>& data);

/// Whether a window manager that follows the conventions runs.
bool HasWindowManager(Connection& connection);

/// Whether a compositor runs, which shows translucent pixels as such.
bool HasCompositor(Connection& connection);

/// The name of the selection that a compositor owns while it runs: "_NET_WM_CM_S0".
std::string CompositorSelection(Connection& connection);

/// A window's rectangle on the root window, borders left out; none when it does not exist.
std::optional<xcb_rectangle_t> RootGeometry(Connection& connection, xcb_window_t window);

/// Whether _NET_WM_STATE of the window holds `state` ("_NET_WM_STATE_HIDDEN").
bool HasState(Connection& connection, xcb_window_t window, std::string_view state);

} // namespace VorleQuib::X11::Ewmh
