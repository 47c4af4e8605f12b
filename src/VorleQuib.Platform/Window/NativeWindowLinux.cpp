#include "VorleQuib.Platform/Window/NativeWindow.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/X11/Ewmh.h"

#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <utility>

namespace VorleQuib {
namespace {

using X11::Connection;
using X11::TakeReply;
namespace Ewmh = X11::Ewmh;

// ICCCM's WM_HINTS: flags, input, initial state, icon pixmap, icon window, icon position (2), icon mask, group.
constexpr std::uint32_t InputHint = 1;
constexpr std::size_t HintItems = 9;

constexpr std::uint32_t StateAdd = 1;
constexpr std::uint32_t StateRemove = 0;
constexpr std::uint32_t SourcePager = 2;

std::vector<xcb_rectangle_t> ToRectangles(std::initializer_list<const PixelRect*> rects)
{
    std::vector<xcb_rectangle_t> result;
    for (const PixelRect* rect : rects) {
        if (!rect->IsEmpty())
            result.push_back({std::int16_t(rect->Left), std::int16_t(rect->Top), std::uint16_t(rect->Width()),
                              std::uint16_t(rect->Height())});
    }
    return result;
}

/// An overlay window on the X server, through the shared connection; Qt's own connection knows nothing of what
/// this changes, and changes none of it as long as the window's flags stay as they were.
class X11OverlayWindow final : public QObject, public NativeWindow {
public:
    X11OverlayWindow(Connection& connection, xcb_window_t window)
        : NativeWindow(window), x_(connection), id_(window)
    {
        x_.Intern({"WM_HINTS", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "_NET_WM_STATE", "_NET_WM_STATE_ABOVE",
                   "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY",
                   "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_ACTIVE_WINDOW"});
        WatchCompositor();
        WatchManaging();
    }

    void MakeOverlay() override
    {
        // A dock: undecorated, kept above ordinary windows and never moved by the window manager.
        Ewmh::Write32(x_, id_, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {x_.Atom("_NET_WM_WINDOW_TYPE_DOCK")});
        const std::string_view states[] = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                           "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_STICKY"};
        if (IsMapped()) {
            for (const std::string_view state : states)
                Ewmh::SendToWindowManager(x_, id_, "_NET_WM_STATE",
                                          {StateAdd, x_.Atom(state), 0, SourcePager, 0});
        } else {
            // Before mapping the property is the client's to write; Qt keeps the states it does not manage.
            auto current = Ewmh::Read32(x_, id_, "_NET_WM_STATE", XCB_ATOM_ATOM);
            for (const std::string_view state : states) {
                if (std::ranges::find(current, x_.Atom(state)) == current.end())
                    current.push_back(x_.Atom(state));
            }
            Ewmh::Write32(x_, id_, "_NET_WM_STATE", XCB_ATOM_ATOM, current);
        }
        SetFocusable(false);
    }

    void SetFocusable(bool focusable) override
    {
        // The window manager gives the keyboard on a click only to a window whose hints take input or that
        // asks to be told (WM_TAKE_FOCUS); both go while the overlay is closed.
        auto hints = Ewmh::Read32(x_, id_, "WM_HINTS", XCB_ATOM_WM_HINTS);
        hints.resize(std::max(hints.size(), HintItems), 0);
        hints[0] |= InputHint;
        hints[1] = focusable ? 1 : 0;
        Ewmh::Write32(x_, id_, "WM_HINTS", XCB_ATOM_WM_HINTS, hints);

        auto protocols = Ewmh::Read32(x_, id_, "WM_PROTOCOLS", XCB_ATOM_ATOM);
        const xcb_atom_t takeFocus = x_.Atom("WM_TAKE_FOCUS");
        std::erase(protocols, takeFocus);
        if (focusable)
            protocols.push_back(takeFocus);
        Ewmh::Write32(x_, id_, "WM_PROTOCOLS", XCB_ATOM_ATOM, protocols);
        x_.Flush();
    }

    void BringToTopmost() override
    {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x_.Native(), id_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        x_.Flush();
    }

    void SetRegion(const PixelRect& a, const PixelRect& b, const PixelRect& c) override
    {
        if (!x_.Query(X11::Extension::Shape))
            return;
        // An empty first rectangle still counts: the region becomes empty rather than the whole window.
        auto rectangles = ToRectangles({&b, &c});
        if (!a.IsEmpty())
            rectangles.insert(rectangles.begin(), ToRectangles({&a}).front());
        region_ = std::move(rectangles);
        ApplyRegion();
    }

    void SetOutline(const QRegion& outline) override
    {
        outline_ = outline;
        ApplyOutline();
    }

    bool TakeForeground() override
    {
        SetFocusable(true);
        return Desktop::RestoreAndFocus(id_);
    }

    /// X11 has no window messages.
    void ObserveMessages(std::function<void(std::uint32_t, std::intptr_t)>) override {}

    PixelRect Bounds() const override { return Desktop::WindowRect(id_); }

private:
    bool IsMapped() const
    {
        xcb_connection_t* c = x_.Native();
        const auto attributes =
            TakeReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id_), nullptr));
        return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    /// The compositor can start and stop at any time; the bounding shape follows it.
    void WatchCompositor()
    {
        composited_ = Ewmh::HasCompositor(x_);
        const X11::ExtensionInfo* fixes = x_.Query(X11::Extension::XFixes);
        if (!fixes)
            return;
        const xcb_atom_t selection = x_.Atom(Ewmh::CompositorSelection(x_));
        xcb_xfixes_select_selection_input(x_.Native(), id_, selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        x_.Flush();
        const std::uint8_t notify = fixes->FirstEvent + XCB_XFIXES_SELECTION_NOTIFY;
        x_.Listen(*this, [this, notify, selection](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != notify)
                return;
            const auto& change = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
            if (change.window != id_ || change.selection != selection)
                return;
            const bool composited = change.owner != XCB_WINDOW_NONE;
            if (composited == composited_)
                return;
            composited_ = composited;
            Log::Info("overlay {0}: compositor {1}", QString::number(id_, 16),
                      composited ? "started" : "stopped");
            ApplyOutline();
        });
    }

    /// A window manager that frames the window copies its input region to the frame when told of a change,
    /// but reads none that was set before it took the window over: the frame would then take every click in
    /// the window's rectangle. So the region is set once more whenever the window is mapped or reparented.
    void WatchManaging()
    {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_.Native(), id_, XCB_CW_EVENT_MASK, &mask);
        x_.Flush();
        x_.Listen(*this, [this](const xcb_generic_event_t& event) {
            const std::uint8_t type = event.response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t&>(event).window == id_)
                ApplyRegion();
            else if (type == XCB_REPARENT_NOTIFY &&
                     reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window == id_)
                ApplyRegion();
        });
    }

    void ApplyRegion()
    {
        if (!x_.Query(X11::Extension::Shape))
            return;
        if (region_)
            xcb_shape_rectangles(x_.Native(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                                 id_, 0, 0, std::uint32_t(region_->size()), region_->data());
        else
            xcb_shape_mask(x_.Native(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id_, 0, 0, XCB_PIXMAP_NONE);
        x_.Flush();
    }

    void ApplyOutline()
    {
        if (!x_.Query(X11::Extension::Shape))
            return;
        if (composited_ || outline_.isEmpty()) {
            // The outline changes with every frame of a motion; under a compositor the window stays uncut, and
            // is told so once.
            if (std::exchange(uncut_, true))
                return;
            xcb_shape_mask(x_.Native(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id_, 0, 0, XCB_PIXMAP_NONE);
        } else {
            uncut_ = false;
            std::vector<xcb_rectangle_t> rectangles;
            for (const QRect& r : outline_)
                rectangles.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                                      std::uint16_t(r.height())});
            xcb_shape_rectangles(x_.Native(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                                 XCB_CLIP_ORDERING_YX_BANDED, id_, 0, 0, std::uint32_t(rectangles.size()),
                                 rectangles.data());
        }
        x_.Flush();
    }

    Connection& x_;
    xcb_window_t id_;
    QRegion outline_;
    /// The input region last asked for; nothing: the whole window.
    std::optional<std::vector<xcb_rectangle_t>> region_;
    bool composited_ = false;
    /// Whether the window was last left uncut to an outline; not known at first.
    bool uncut_ = false;
};

} // namespace

std::unique_ptr<NativeWindow> NativeWindow::Attach(QWindow& window)
{
    Connection* connection = X11::Connection::Get();
    if (!connection)
        return nullptr;
    return std::make_unique<X11OverlayWindow>(*connection, xcb_window_t(window.winId()));
}

} // namespace VorleQuib
