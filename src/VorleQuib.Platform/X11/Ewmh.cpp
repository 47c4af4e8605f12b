#include "VorleQuib.Platform/X11/Ewmh.h"

#include <algorithm>
#include <cstring>

namespace VorleQuib::X11 {
namespace {

/// Long enough for any list that the conventions define.
constexpr std::uint32_t MostItems = 4096;

} // namespace

std::vector<std::uint32_t> Ewmh::Read32(Connection& connection, xcb_window_t window, std::string_view property,
                                        xcb_atom_t type)
{
    xcb_connection_t* c = connection.Native();
    const auto reply = TakeReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, connection.Atom(property), type, 0, MostItems), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

QByteArray Ewmh::Read8(Connection& connection, xcb_window_t window, std::string_view property)
{
    xcb_connection_t* c = connection.Native();
    const auto reply = TakeReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, connection.Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, MostItems),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

void Ewmh::Write32(Connection& connection, xcb_window_t window, std::string_view property, xcb_atom_t type,
                   const std::vector<std::uint32_t>& items)
{
    xcb_change_property(connection.Native(), XCB_PROP_MODE_REPLACE, window, connection.Atom(property), type, 32,
                        std::uint32_t(items.size()), items.data());
}

void Ewmh::SendToWindowManager(Connection& connection, xcb_window_t window, std::string_view message,
                               const std::array<std::uint32_t, 5>& data)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = connection.Atom(message);
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection.Native(), 0, connection.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    connection.Flush();
}

bool Ewmh::HasWindowManager(Connection& connection)
{
    const auto check = Read32(connection, connection.Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return !check.empty() && check.front() != XCB_WINDOW_NONE;
}

std::string Ewmh::CompositorSelection(Connection& connection)
{
    return "_NET_WM_CM_S" + std::to_string(connection.ScreenNumber());
}

bool Ewmh::HasCompositor(Connection& connection)
{
    xcb_connection_t* c = connection.Native();
    const auto reply = TakeReply(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, connection.Atom(CompositorSelection(connection))), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

std::optional<xcb_rectangle_t> Ewmh::RootGeometry(Connection& connection, xcb_window_t window)
{
    xcb_connection_t* c = connection.Native();
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto placeCookie = xcb_translate_coordinates(c, window, connection.Root(), 0, 0);
    const auto geometry = TakeReply(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const auto place = TakeReply(xcb_translate_coordinates_reply(c, placeCookie, nullptr));
    if (!geometry || !place)
        return std::nullopt;
    return xcb_rectangle_t{place->dst_x, place->dst_y, geometry->width, geometry->height};
}

bool Ewmh::HasState(Connection& connection, xcb_window_t window, std::string_view state)
{
    const auto states = Read32(connection, window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    return std::ranges::find(states, connection.Atom(state)) != states.end();
}

} // namespace VorleQuib::X11
