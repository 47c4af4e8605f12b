// On X11 the keyboard is grabbed on a connection of its own: the program in front keeps the input focus while
// the keys come here. Not the shared one: the input extension keeps one event mask per client and window, so a
// selection on the root there would replace another back end's, and a grab of its own ends with the connection.
// The grab cannot hand a key on as a Windows hook does, so keys that capture leaves alone there are simply not
// delivered here, and the ways of leaving are sent again once the grab is gone. Clicks are seen as raw events
// of the input extension, which reach the root window whoever gets the click.

#include "VorleQuib.Platform/KeyboardCapture/KeyboardHooks.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/KeyboardCapture/KeyRules.h"
#include "VorleQuib.Platform/KeyboardCapture/Linux/VirtualKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The keyboard extension's header names a field "explicit", which C++ does not allow.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <utility>

#include <unistd.h>

namespace VorleQuib {
namespace {

template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> TakeReplyOf(Reply* reply)
{
    return {reply, &std::free};
}

constexpr std::uint16_t ShiftMask = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t ControlMask = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t AltMask = XCB_MOD_MASK_1;

class Grab {
public:
    ~Grab()
    {
        if (reader_) {
            reader_->setEnabled(false);
            reader_.release()->deleteLater();
        }
        if (keymap_)
            xkb_keymap_unref(keymap_);
        if (context_)
            xkb_context_unref(context_);
        if (connection_)
            xcb_disconnect(connection_);
    }

    /// The reason when the keyboard could not be grabbed.
    std::optional<QString> Open();
    void Dispatch();
    xcb_connection_t* Connection() const { return connection_; }

private:
    bool LoadKeymap();
    void Key(const xcb_key_press_event_t& event, bool released);
    void Button(const xcb_input_raw_button_press_event_t& event);
    void SendAgain(xcb_keycode_t key);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::unique_ptr<QSocketNotifier> reader_;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::int32_t keyboard_ = -1;
    std::uint8_t xkbEvent_ = 0;
    std::uint8_t xinput_ = 0;
    bool xtest_ = false;
};

std::shared_ptr<Grab>& Current()
{
    static std::shared_ptr<Grab> grab;
    return grab;
}

std::optional<QString> Grab::Open()
{
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_))
        return "no display";
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    root_ = screens.data->root;

    if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent_,
                                     nullptr))
        return "no keyboard extension";
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    keyboard_ = xkb_x11_get_core_keyboard_device_id(connection_);
    if (!context_ || keyboard_ < 0 || !LoadKeymap())
        return "no keyboard map";
    // A new layout or keyboard reloads the map.
    const auto xkbEvents =
        std::uint16_t(XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY);
    const auto mapParts =
        std::uint16_t(XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                      XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                      XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP);
    xcb_xkb_select_events(connection_, std::uint16_t(keyboard_), xkbEvents, 0, xkbEvents, mapParts, mapParts,
                          nullptr);

    const auto grab = TakeReplyOf(xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (!grab)
        return "no answer to the keyboard grab";
    if (grab->status != XCB_GRAB_STATUS_SUCCESS)
        return QStringLiteral("keyboard grab refused: %1").arg(grab->status);

    const auto* xinput = xcb_get_extension_data(connection_, &xcb_input_id);
    if (xinput && xinput->present) {
        const auto version = TakeReplyOf(xcb_input_xi_query_version_reply(
            connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
        if (version && std::pair<int, int>(version->major_version, version->minor_version) >= std::pair(2, 2)) {
            xinput_ = xinput->major_opcode;
            struct {
                xcb_input_event_mask_t Head;
                std::uint32_t Mask;
            } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
            xcb_input_xi_select_events(connection_, root_, 1, &mask.Head);
        }
    }
    if (!xinput_)
        Log::Info("keyboard capture: no raw pointer events; a click does not end capture");
    const auto* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    xtest_ = xtest && xtest->present;

    xcb_flush(connection_);
    reader_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(reader_.get(), &QSocketNotifier::activated, [] {
        if (auto grab = Current())
            grab->Dispatch();
    });
    return std::nullopt;
}

bool Grab::LoadKeymap()
{
    auto* keymap =
        xkb_x11_keymap_new_from_device(context_, connection_, keyboard_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return false;
    if (keymap_)
        xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    return true;
}

void Grab::Dispatch()
{
    const auto self = Current();
    while (Current() == self) {
        auto* event = xcb_poll_for_event(connection_);
        if (!event)
            break;
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        const auto type = std::uint8_t(event->response_type & 0x7F);
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            Key(*reinterpret_cast<const xcb_key_press_event_t*>(event), type == XCB_KEY_RELEASE);
        } else if (type == XCB_GE_GENERIC) {
            const auto& generic = *reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (xinput_ && generic.extension == xinput_ && generic.event_type == XCB_INPUT_RAW_BUTTON_PRESS)
                Button(*reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event));
        } else if (xkbEvent_ && type == xkbEvent_) {
            const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
                LoadKeymap();
        }
    }
    if (Current() == self && xcb_connection_has_error(connection_)) {
        Log::Info("keyboard capture: the display connection broke");
        CaptureEvents::EndByItself();
    }
}

void Grab::Key(const xcb_key_press_event_t& event, bool released)
{
    if (!CaptureEvents::IsOn())
        return;
    CaptureEvents::KeyReached();
    try {
        const std::uint16_t modifiers = event.state;
        // With the keyboard extension in use, the event's state carries the active layout in bits 13 and 14.
        const xkb_layout_index_t layout = (modifiers >> 13) & 3;
        const xkb_keysym_t* symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, event.detail, layout, 0, &symbols);
        const std::int32_t virtualKey = count > 0 ? VirtualKeyFromKeysym(symbols[0]) : 0;
        const bool alt = modifiers & AltMask;
        const bool control = modifiers & ControlMask;

        switch (KeyRules::Decide({virtualKey, false, released, alt, control})) {
        case KeyRules::KeyDecision::PassOn:
        case KeyRules::KeyDecision::Swallow: return;
        case KeyRules::KeyDecision::EndAndPassOn:
            SendAgain(event.detail);
            CaptureEvents::EndByItself();
            return;
        case KeyRules::KeyDecision::Deliver: break;
        }

        CapturedKey key{
            .VirtualKey = virtualKey, .Control = control && !alt, .Shift = bool(modifiers & ShiftMask)};
        // Shortcuts carry no text. AltGr is a modifier of its own here, so only Control and Alt are left out.
        if (!key.Control) {
            auto* state = xkb_state_new(keymap_);
            xkb_state_update_mask(state, modifiers & 0xFF & ~(ControlMask | AltMask), 0, 0, 0, 0, layout);
            char text[64] = {};
            xkb_state_key_get_utf8(state, event.detail, text, sizeof text);
            xkb_state_unref(state);
            key.Text = KeyRules::TypedText(QString::fromUtf8(text));
        }
        CaptureEvents::Deliver(key);
    } catch (const std::exception& error) {
        Log::Info("keyboard capture: key failed: {0}", TypeName(typeid(error)));
    } catch (...) {
        // Nothing may leave into the system's hook chain or the event loop.
        Log::Info("keyboard capture: key failed: unknown error");
    }
}

void Grab::Button(const xcb_input_raw_button_press_event_t& event)
{
    // Left, middle and right; the wheel's buttons are not clicks.
    if (event.detail < 1 || event.detail > 3)
        return;
    const auto pointer =
        TakeReplyOf(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (pointer)
        CaptureEvents::Pressed(QPoint(pointer->root_x, pointer->root_y));
}

void Grab::SendAgain(xcb_keycode_t key)
{
    // Alt or Control is still held: the press completes the shortcut for the window manager.
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    if (xtest_)
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root_, 0, 0, 0);
    xcb_flush(connection_);
}

QString ReadTrimmed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

/// "yes" for a process that runs as the superuser.
QString Elevation(const QString& statusPath)
{
    const QString status = ReadTrimmed(statusPath);
    if (status.isEmpty())
        return "?";
    for (const QString& line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            const auto ids = line.mid(4).simplified().split(' ');
            return ids.size() > 1 && ids[1] == "0" ? "yes" : "no";
        }
    }
    return "?";
}

} // namespace

namespace KeyboardHooks {

std::optional<QString> Install()
{
    auto grab = std::make_shared<Grab>();
    if (auto failure = grab->Open())
        return failure;
    Current() = grab;
    return std::nullopt;
}

void Remove()
{
    if (auto grab = std::exchange(Current(), nullptr)) {
        // A round trip, so that the keys typed once capture is off reach the focused window: the server may
        // otherwise serve another client's input before it reads the release.
        xcb_ungrab_keyboard(grab->Connection(), XCB_CURRENT_TIME);
        TakeReplyOf(
            xcb_get_input_focus_reply(grab->Connection(), xcb_get_input_focus(grab->Connection()), nullptr));
    }
}

QString DescribeForeground()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return "none";
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto atom = [&](const char* name) {
        const auto reply = TakeReplyOf(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    auto cardinal = [&](xcb_window_t window, xcb_atom_t property,
                        xcb_atom_t type) -> std::optional<std::uint32_t> {
        const auto reply = TakeReplyOf(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    };
    const auto window = cardinal(root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    const auto pid =
        window && *window ? cardinal(*window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL) : std::nullopt;
    if (!pid)
        return "none";
    const QString folder = QStringLiteral("/proc/%1/").arg(*pid);
    const QString name = QFileInfo(QFile::symLinkTarget(folder + "exe")).fileName();
    return QStringLiteral("%1 pid %2, elevated: %3")
        .arg(name.isEmpty() ? ReadTrimmed(folder + "comm") : name)
        .arg(*pid)
        .arg(Elevation(folder + "status"));
}

QString OwnElevation()
{
    return geteuid() == 0 ? "yes" : "no";
}

bool BlockedByElevation()
{
    // The X server hands every client's keys to a grab, whoever runs the program in front.
    return false;
}

} // namespace KeyboardHooks
} // namespace VorleQuib
