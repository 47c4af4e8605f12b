#include "VorleQuib.Platform/Displays/DisplayWatcher.h"

#include "VorleQuib.Platform/X11/Connection.h"

#include <xcb/randr.h>

namespace VorleQuib {
namespace {

using X11::Connection;
using X11::TakeReply;

/// RandR tells of outputs, monitors and the screen's size; the window manager's _NET_WORKAREA on the root
/// window is the work area.
class X11DisplayWatcher final : public DisplayWatcher {
public:
    X11DisplayWatcher()
    {
        Connection* connection = Connection::Get();
        if (!connection)
            return;
        xcb_connection_t* c = connection->Native();
        const xcb_window_t root = connection->Root();
        workArea_ = connection->Atom("_NET_WORKAREA");

        // Add to what this connection already hears of the root window rather than replace it.
        const auto attributes =
            TakeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
        const std::uint32_t mask =
            (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        if (const X11::ExtensionInfo* randr = connection->Query(X11::Extension::RandR)) {
            randrEvent_ = randr->FirstEvent;
            xcb_randr_select_input(c, root,
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        }
        connection->Flush();
        root_ = root;
        connection->Listen(*this, [this](const xcb_generic_event_t& event) { OnEvent(event); });
    }

private:
    void OnEvent(const xcb_generic_event_t& event)
    {
        const std::uint8_t type = event.response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.window == root_ && property.atom == workArea_ && workArea_ != XCB_ATOM_NONE)
                emit Changed();
            return;
        }
        if (randrEvent_ &&
            (type == randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randrEvent_ + XCB_RANDR_NOTIFY))
            emit Changed();
    }

    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t workArea_ = XCB_ATOM_NONE;
    std::uint8_t randrEvent_ = 0;
};

} // namespace

std::unique_ptr<DisplayWatcher> DisplayWatcher::Create()
{
    return std::make_unique<X11DisplayWatcher>();
}

} // namespace VorleQuib
