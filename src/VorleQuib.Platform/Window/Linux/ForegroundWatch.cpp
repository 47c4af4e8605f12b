/*
 * Keeps one answer about the foreground window and drops it when an X event shows that it may be
 * out of date. Current returns the kept answer or, without one, follows the foreground window and
 * calls the reader. The constructor selects the root window's events and registers OnEvent, which
 * only clears state and reads nothing itself. Follow moves a second selection from one window to
 * the next, adding to the connection's event masks instead of overwriting them.
 */
#include "VorleQuib.Platform/Window/Linux/ForegroundWatch.h"

#include "VorleQuib.Platform/X11/Ewmh.h"

#include <xcb/randr.h>

namespace VorleQuib::Desktop {
namespace {

using X11::TakeReply;

/// What this connection hears of the window now; nothing when it is gone.
std::optional<std::uint32_t> HeardOf(xcb_connection_t* c, xcb_window_t window)
{
    const auto attributes =
        TakeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes)
        return std::nullopt;
    // The server keeps a mask for each client, so what other connections selected on the window
    // does not show here.
    return attributes->your_event_mask;
}

} // namespace

ForegroundWatch& ForegroundWatch::Of(X11::Connection& connection)
{
    // The watch is a direct child of the connection, which thus both finds it again and deletes
    // it.
    auto* watch = connection.findChild<ForegroundWatch*>(QString(), Qt::FindDirectChildrenOnly);
    return watch ? *watch : *new ForegroundWatch(connection);
}

ForegroundWatch::ForegroundWatch(X11::Connection& connection) : QObject(&connection), connection_(connection)
{
    connection.Intern({"_NET_ACTIVE_WINDOW", "_NET_WORKAREA", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE"});
    active_ = connection.Atom("_NET_ACTIVE_WINDOW");
    workArea_ = connection.Atom("_NET_WORKAREA");
    state_ = connection.Atom("_NET_WM_STATE");
    type_ = connection.Atom("_NET_WM_WINDOW_TYPE");
    // The monitors' changes arrive where the display watcher asked for them.
    if (const X11::ExtensionInfo* randr = connection.Query(X11::Extension::RandR))
        randrEvent_ = randr->FirstEvent;
    xcb_connection_t* c = connection.Native();
    // A newly set mask replaces this connection's old one. Without the bits read first, other
    // listeners on the connection would stop hearing the root.
    const std::uint32_t root = HeardOf(c, connection.Root()).value_or(0) | XCB_EVENT_MASK_PROPERTY_CHANGE |
                               XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(c, connection.Root(), XCB_CW_EVENT_MASK, &root);
    connection.Flush();
    connection.Listen(*this, [this](const xcb_generic_event_t& event) { OnEvent(event); });
}

ForegroundWatch::Foreground
ForegroundWatch::Current(const std::function<Foreground(WindowHandle foreground)>& read)
{
    // On a broken connection no event could clear the answer any more, so it is not reused.
    if (kept_ && !connection_.IsBroken()) {
        // Changes that have arrived count before the kept answer does.
        connection_.Dispatch();
        // Dispatching can run OnEvent, which may just have cleared the answer.
        if (kept_)
            return *kept_;
    }
    // The active window, or without a window manager that names one the window with the input focus: the
    // server tells a window that loses the focus, and the root when the focus comes from none or goes to none.
    const WindowHandle foreground = ForegroundWindow();
    // Heard before it is read, so that a change in between is not lost.
    Follow(xcb_window_t(foreground));
    Foreground found = read(foreground);
    kept_ = found;
    return found;
}

void ForegroundWatch::Follow(xcb_window_t window)
{
    if (window == followed_)
        return;
    xcb_connection_t* c = connection_.Native();
    if (followed_ != XCB_WINDOW_NONE && added_ != 0) {
        if (const auto heard = HeardOf(c, followed_)) {
            // Takes back only the bits that Follow added; the mask is read anew because it may
            // have changed since.
            const std::uint32_t mask = *heard & ~added_;
            xcb_change_window_attributes(c, followed_, XCB_CW_EVENT_MASK, &mask);
        }
    }
    followed_ = window;
    added_ = 0;
    if (window != XCB_WINDOW_NONE) {
        if (const auto heard = HeardOf(c, window)) {
            constexpr std::uint32_t wanted =
                XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
            // If the window was heard with 0x400000 (property changes), wanted is 0x620000 and
            // added_ becomes 0x220000; leaving the window later keeps 0x400000.
            added_ = wanted & ~*heard;
            const std::uint32_t mask = *heard | wanted;
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        } else {
            // The window is already gone. Forgetting it lets a later call with the same id try
            // again.
            followed_ = XCB_WINDOW_NONE;
        }
    }
    connection_.Flush();
}

void ForegroundWatch::OnEvent(const xcb_generic_event_t& event)
{
    // The top bit marks events that a client sent with SendEvent; they count like the server's
    // own.
    const std::uint8_t type = event.response_type & 0x7F;
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (property.window == connection_.Root()
                ? property.atom == active_ || property.atom == workArea_
                : property.window == followed_ && (property.atom == state_ || property.atom == type_))
            kept_.reset();
        return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        // Both focus events share one layout, so one cast serves them.
        const xcb_window_t window = reinterpret_cast<const xcb_focus_in_event_t&>(event).event;
        if (window == connection_.Root() || window == followed_)
            kept_.reset();
        return;
    }
    case XCB_CONFIGURE_NOTIFY:
        if (reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == followed_)
            kept_.reset();
        return;
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window == followed_)
            kept_.reset();
        return;
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == followed_) {
            // The server may reuse the id; Follow would then take a new window for the one already
            // followed.
            followed_ = XCB_WINDOW_NONE;
            kept_.reset();
        }
        return;
    default: break;
    }
    // Extension events are numbered at run time, so they cannot be case labels. With a first event
    // of 89, types 89 and 90 match; zero means no RandR.
    if (randrEvent_ &&
        (type == randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randrEvent_ + XCB_RANDR_NOTIFY))
        kept_.reset();
}

} // namespace VorleQuib::Desktop
