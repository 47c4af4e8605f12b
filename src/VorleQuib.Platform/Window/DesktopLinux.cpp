#include "VorleQuib.Platform/Window/Desktop.h"

#include "VorleQuib.Platform/Window/Linux/ForegroundWatch.h"
#include "VorleQuib.Platform/X11/Ewmh.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xinput.h>

#include <utility>

namespace VorleQuib::Desktop {
namespace {

using X11::Connection;
using X11::TakeReply;
namespace Ewmh = X11::Ewmh;

constexpr std::uint32_t EscapeSymbol = 0xff1b;
constexpr std::uint32_t AltLeftSymbol = 0xffe9;
constexpr std::uint32_t AltRightSymbol = 0xffea;

PixelRect ToRect(const xcb_rectangle_t& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

/// The keycodes that give a key symbol in the current keyboard mapping.
std::vector<xcb_keycode_t> KeycodesOf(Connection& connection, std::uint32_t symbol)
{
    xcb_connection_t* c = connection.Native();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping = TakeReply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr));
    std::vector<xcb_keycode_t> codes;
    if (!mapping)
        return codes;
    const auto* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int level = 0; level < perCode; ++level) {
            if (symbols[code * perCode + level] == symbol) {
                codes.push_back(xcb_keycode_t(setup->min_keycode + code));
                break;
            }
        }
    }
    return codes;
}

/// The scale that Qt draws a monitor at: the device pixel ratio of the screen in the same place.
double ScaleAt(const PixelRect& bounds, const QString& name)
{
    const QScreen* screen = ScreenOf(name, bounds);
    return screen ? screen->devicePixelRatio() : 1.0;
}

QString DisplayNameOf(const QString& deviceName)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() != deviceName)
            continue;
        const QString name = (screen->manufacturer() + ' ' + screen->model()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return deviceName;
}

QString AtomName(Connection& connection, xcb_atom_t atom)
{
    xcb_connection_t* c = connection.Native();
    const auto reply = TakeReply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return {};
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

/// The part of the desktop's work area on a monitor; the whole monitor when the window manager gives none.
PixelRect WorkAreaOn(Connection& connection, const PixelRect& bounds)
{
    const auto area = Ewmh::Read32(connection, connection.Root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (area.size() < 4)
        return bounds;
    const PixelRect work{std::int32_t(area[0]), std::int32_t(area[1]), std::int32_t(area[0] + area[2]),
                         std::int32_t(area[1] + area[3])};
    const PixelRect clipped{std::max(work.Left, bounds.Left), std::max(work.Top, bounds.Top),
                            std::min(work.Right, bounds.Right), std::min(work.Bottom, bounds.Bottom)};
    return clipped.IsEmpty() ? bounds : clipped;
}

/// The window unless it is none, the root, the desktop or a panel.
std::optional<WindowHandle> Foreign(Connection& connection, WindowHandle window)
{
    if (window == 0 || window == connection.Root())
        return std::nullopt;
    const auto types = Ewmh::Read32(connection, xcb_window_t(window), "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    for (const std::string_view shell : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK"}) {
        if (std::ranges::find(types, connection.Atom(shell)) != types.end())
            return std::nullopt;
    }
    return window;
}

/// The foreground window unless it is the desktop, a panel or one of `own`.
std::optional<WindowHandle> ForeignForeground(Connection& connection, std::span<const WindowHandle> own)
{
    const WindowHandle foreground = ForegroundWindow();
    if (std::ranges::find(own, foreground) != own.end())
        return std::nullopt;
    return Foreign(connection, foreground);
}

bool CoversItsMonitor(WindowHandle window, std::optional<Monitor>& monitor)
{
    monitor = MonitorOf(window);
    return monitor && WindowRect(window).Covers(monitor->Bounds);
}

} // namespace

std::optional<PixelPoint> TryCursorPosition()
{
    Connection* connection = Connection::Get();
    if (!connection)
        return std::nullopt;
    xcb_connection_t* c = connection->Native();
    const auto reply = TakeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection->Root()), nullptr));
    if (!reply)
        return std::nullopt;
    return PixelPoint{reply->root_x, reply->root_y};
}

bool IsMouseButtonDown()
{
    Connection* connection = Connection::Get();
    if (!connection)
        return false;
    xcb_connection_t* c = connection->Native();
    const auto reply = TakeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection->Root()), nullptr));
    return reply &&
           (reply->mask & (XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3));
}

namespace {

/// Counts the raw presses of the left, middle and right buttons anywhere on the display, as the X server
/// reports them on the shared connection.
class RawPresses : public QObject {
public:
    explicit RawPresses(Connection& connection)
    {
        const X11::ExtensionInfo* xinput = connection.Query(X11::Extension::XInput);
        // Raw presses on the root window whatever holds the pointer need version 2.2.
        if (!xinput || std::pair(xinput->MajorVersion, xinput->MinorVersion) < std::pair(2u, 2u))
            return;
        const std::uint8_t opcode = xinput->MajorOpcode;
        struct {
            xcb_input_event_mask_t Head;
            std::uint32_t Mask;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        xcb_input_xi_select_events(connection.Native(), connection.Root(), 1, &mask.Head);
        connection.Flush();
        connection.Listen(*this, [this, opcode](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7F) != XCB_GE_GENERIC)
                return;
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            if (generic.extension != opcode || generic.event_type != XCB_INPUT_RAW_BUTTON_PRESS)
                return;
            // Buttons 4 to 7 are the wheel's steps.
            const auto& press = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
            if (press.detail >= 1 && press.detail <= 3)
                pressed_ = true;
        });
    }

    bool Take() { return std::exchange(pressed_, false); }

private:
    bool pressed_ = false;
};

} // namespace

bool TakeMouseButtonPress()
{
    Connection* connection = Connection::Get();
    if (!connection)
        return false;
    static RawPresses* counter = nullptr;
    if (!counter) {
        // Lives as long as the shared connection, which ends with the application.
        counter = new RawPresses(*connection);
        counter->setParent(connection);
        return false;
    }
    // What has arrived reaches the counter before it is asked.
    connection->Dispatch();
    return counter->Take();
}

bool IsKeyDown(Key key)
{
    Connection* connection = Connection::Get();
    if (!connection)
        return false;
    std::vector<std::uint32_t> symbols{EscapeSymbol};
    if (key == Key::Alt)
        symbols = {AltLeftSymbol, AltRightSymbol};
    xcb_connection_t* c = connection->Native();
    const auto keys = TakeReply(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!keys)
        return false;
    // The mapping is asked for each time: a poll every 16 ms costs little, and a cache would miss layout
    // changes.
    for (const std::uint32_t symbol : symbols)
        for (const xcb_keycode_t code : KeycodesOf(*connection, symbol)) {
            if (keys->keys[code / 8] & (1 << (code % 8)))
                return true;
        }
    return false;
}

WindowHandle ForegroundWindow()
{
    Connection* connection = Connection::Get();
    if (!connection)
        return 0;
    const auto active = Ewmh::Read32(*connection, connection->Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (!active.empty())
        return active.front();
    // Without a window manager that says so, the window with the input focus.
    xcb_connection_t* c = connection->Native();
    const auto focus = TakeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == XCB_WINDOW_NONE)
        return 0;
    return focus->focus;
}

/// The window's attributes; nothing when there is no such window or no server.
static X11::ReplyPtr<xcb_get_window_attributes_reply_t> Attributes(Connection* connection, WindowHandle window)
{
    if (!connection || window == 0)
        return TakeReply<xcb_get_window_attributes_reply_t>(nullptr);
    xcb_connection_t* c = connection->Native();
    return TakeReply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr));
}

bool CanTakeForeground(WindowHandle window)
{
    Connection* connection = Connection::Get();
    return Attributes(connection, window) &&
           !Ewmh::HasState(*connection, xcb_window_t(window), "_NET_WM_STATE_HIDDEN");
}

bool IsWindowVisible(WindowHandle window)
{
    Connection* connection = Connection::Get();
    return connection && X11::IsViewable(connection->Native(), xcb_window_t(window));
}

bool RestoreAndFocus(WindowHandle window)
{
    Connection* connection = Connection::Get();
    if (!connection || window == 0)
        return false;
    if (Ewmh::HasWindowManager(*connection)) {
        // Source 2 speaks for the user, as a pager does; the manager also restores a minimised window.
        Ewmh::SendToWindowManager(*connection, xcb_window_t(window), "_NET_ACTIVE_WINDOW",
                                  {2, XCB_CURRENT_TIME, 0, 0, 0});
        return true;
    }
    xcb_connection_t* c = connection->Native();
    xcb_map_window(c, xcb_window_t(window));
    const auto checked =
        xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), XCB_CURRENT_TIME);
    const auto error = TakeReply(xcb_request_check(c, checked));
    return !error;
}

std::chrono::milliseconds ForegroundGrantTime()
{
    // The window manager activates the window on a later turn of its own and only then says so on the root,
    // within a few milliseconds on an idle desktop; a busy one can take much longer (more than half a second
    // seen on a machine under a load of about 13). The wait ends as soon as it says so.
    return std::chrono::milliseconds(2000);
}

PixelRect WindowRect(WindowHandle window)
{
    Connection* connection = Connection::Get();
    if (!connection || window == 0)
        return {};
    const auto geometry = Ewmh::RootGeometry(*connection, xcb_window_t(window));
    return geometry ? ToRect(*geometry) : PixelRect{};
}

QString ClassName(WindowHandle window)
{
    Connection* connection = Connection::Get();
    if (!connection || window == 0)
        return {};
    // WM_CLASS holds the instance and then the class, each ended by a zero.
    const QList<QByteArray> parts = Ewmh::Read8(*connection, xcb_window_t(window), "WM_CLASS").split('\0');
    return parts.size() >= 2 ? QString::fromLocal8Bit(parts[1]).left(256) : QString();
}

bool AnimationsEnabled()
{
    // X11 has no switch for it.
    return true;
}

bool AdvancedEffectsEnabled()
{
    // Nor for transparency: a compositor that runs shows it.
    return true;
}

std::vector<Monitor> Monitors()
{
    std::vector<Monitor> monitors;
    Connection* connection = Connection::Get();
    if (!connection || !connection->Query(X11::Extension::RandR))
        return monitors;
    xcb_connection_t* c = connection->Native();
    const auto reply =
        TakeReply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection->Root(), 1), nullptr));
    if (!reply)
        return monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& info = *it.data;
        Monitor monitor;
        monitor.DeviceName = AtomName(*connection, info.name);
        monitor.DisplayName = DisplayNameOf(monitor.DeviceName);
        monitor.Bounds = {info.x, info.y, info.x + info.width, info.y + info.height};
        monitor.WorkArea = WorkAreaOn(*connection, monitor.Bounds);
        monitor.Scale = ScaleAt(monitor.Bounds, monitor.DeviceName);
        monitor.IsPrimary = info.primary;
        monitors.push_back(monitor);
    }
    // A server where no output was made primary (Xvfb, many set-ups with one monitor) treats the first as such.
    if (!monitors.empty() && std::ranges::none_of(monitors, &Monitor::IsPrimary))
        monitors.front().IsPrimary = true;
    return monitors;
}

std::optional<Monitor> MonitorOf(WindowHandle window)
{
    const auto monitors = Monitors();
    if (monitors.empty())
        return std::nullopt;
    const PixelRect rect = WindowRect(window);
    const auto overlap = [&](const Monitor& m) {
        const std::int64_t w = std::min(rect.Right, m.Bounds.Right) - std::max(rect.Left, m.Bounds.Left);
        const std::int64_t h = std::min(rect.Bottom, m.Bounds.Bottom) - std::max(rect.Top, m.Bounds.Top);
        return w > 0 && h > 0 ? w * h : 0;
    };
    const auto distance = [&](const Monitor& m) {
        const std::int64_t dx = std::max({m.Bounds.Left - rect.Left, 0, rect.Left - (m.Bounds.Right - 1)});
        const std::int64_t dy = std::max({m.Bounds.Top - rect.Top, 0, rect.Top - (m.Bounds.Bottom - 1)});
        return dx * dx + dy * dy;
    };
    const auto best = std::ranges::max_element(monitors, [&](const Monitor& a, const Monitor& b) {
        if (overlap(a) != overlap(b))
            return overlap(a) < overlap(b);
        return distance(a) > distance(b);
    });
    return *best;
}

std::optional<Monitor> FullscreenMonitor(std::span<const WindowHandle> ownWindows)
{
    Connection* connection = Connection::Get();
    if (!connection)
        return std::nullopt;
    // Asked every second: the answer is kept until the server tells of a change.
    const ForegroundWatch::Foreground foreground =
        ForegroundWatch::Of(*connection).Current([connection](WindowHandle foreground) {
            ForegroundWatch::Foreground read;
            const auto window = Foreign(*connection, foreground);
            if (!window)
                return read;
            read.Window = *window;
            // X11 has no notification state; the window manager's full-screen state stands in for it, so that
            // a maximised window on a desktop without panels does not count.
            if (Ewmh::HasState(*connection, xcb_window_t(*window), "_NET_WM_STATE_FULLSCREEN"))
                read.Fullscreen = MonitorOf(*window);
            return read;
        });
    if (foreground.Window == 0 || std::ranges::find(ownWindows, foreground.Window) != ownWindows.end())
        return std::nullopt;
    return foreground.Fullscreen;
}

bool ForegroundCoversMonitor(WindowHandle except)
{
    Connection* connection = Connection::Get();
    if (!connection)
        return false;
    const WindowHandle own[] = {except};
    const auto foreground = ForeignForeground(*connection, own);
    std::optional<Monitor> monitor;
    return foreground && CoversItsMonitor(*foreground, monitor);
}

} // namespace VorleQuib::Desktop
