/*
 * Looks up an agent's process and X11 window, types keys through the XTEST extension and plays the
 * desktop's notification sound. The window queries each open a Display of their own, check Usable
 * first and close the connection when it leaves scope, so they share no X11 state. DisplayName
 * builds on MainWindow, and SendPaste and SendEnter both go through Press. The sound takes another
 * path: settings come from X11::Connection, and the search and decoding run in the background. A
 * missing X server shows up as 0, false or an empty optional.
 */
#include "VorleQuib.Platform/AgentHost/AgentHostSystem.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Platform/Shell/SoundTheme.h"
#include "VorleQuib.Platform/SoundFile/SoundFile.h"
#include "VorleQuib.Platform/X11/XSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace VorleQuib::AgentHostSystem {
namespace {

// XCB hands out replies allocated with malloc, so they must go back through free, not delete.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// A null reply is fine here: the pointer is then empty, free is not called, and callers test the
// result before reading it.
template <class Reply>
Owned<Reply> Take(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

/// A connection of the calling thread's own: the program's shared one belongs to the UI thread.
class Display {
public:
    // A null display name makes XCB use the DISPLAY variable and write the screen it names to
    // screenNumber_.
    Display() : connection_(xcb_connect(nullptr, &screenNumber_))
    {
        // xcb_connect never returns null; a failure is a state of the connection. Leaving early
        // keeps root_ at none, which is what Usable reports.
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // Screens come as a list without an index. For a display of ":0.1" the screen number is 1
        // and the loop steps once; the check of rem stops it at the end of the list.
        for (int i = 0; i < screenNumber_ && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (screens.rem)
            root_ = screens.data->root;
    }
    // A connection that failed must be disconnected too, so this needs no condition.
    ~Display() { xcb_disconnect(connection_); }
    // A copy would disconnect the same connection a second time.
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool Usable() const { return root_ != XCB_WINDOW_NONE; }
    xcb_connection_t* Native() const { return connection_; }
    xcb_window_t Root() const { return root_; }

    // The 1 asks for the atom only if it already exists. A name that no client has registered
    // yields none instead of creating an atom on the server.
    xcb_atom_t Atom(std::string_view name) const
    {
        auto reply = Take(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 1, std::uint16_t(name.size()), name.data()), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Reads a property made of 32-bit items. The length limit counts 32-bit units, so at most
    // 16384 values come back and a longer property is cut there. A missing property has format 0
    // and gives an empty list, as does a window that is gone.
    std::vector<std::uint32_t> Read32(xcb_window_t window, xcb_atom_t property) const
    {
        auto reply = Take(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 16384), nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes: 12 bytes make 3 values. They are copied here, before the
        // reply that holds them is freed.
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    // As Read32, for byte properties. The limit still counts 32-bit units, so 4096 means up to
    // 16384 bytes.
    QByteArray Read8(xcb_window_t window, xcb_atom_t property) const
    {
        auto reply = Take(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 4096), nullptr));
        if (!reply || reply->format != 8)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    /// The key codes that type the key symbol.
    std::vector<xcb_keycode_t> Codes(std::uint32_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        // Both ends of the range count: codes 8 to 255 make 248.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto reply = Take(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, std::uint8_t(count)),
            nullptr));
        std::vector<xcb_keycode_t> codes;
        if (!reply)
            return codes;
        // The table is flat, with perCode symbols for each key code. With 7 per code, the third
        // code (index 2) has its symbols at 14 to 20.
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
        const int perCode = reply->keysyms_per_keycode;
        for (int code = 0; code < count; ++code)
            for (int column = 0; column < perCode; ++column)
                if (symbols[code * perCode + column] == keysym) {
                    codes.push_back(xcb_keycode_t(setup->min_keycode + code));
                    // One match is enough; without the break a code that has the symbol in several
                    // columns would be listed more than once.
                    break;
                }
        return codes;
    }

private:
    // Must stay declared before connection_: members are initialized in this order, and
    // xcb_connect writes the screen number while connection_ is being set up.
    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// X key symbols, which are independent of the layout. Codes turns them into the key codes of the
// current keyboard mapping.
constexpr std::uint32_t ShiftL = 0xffe1, ShiftR = 0xffe2, ControlL = 0xffe3, ControlR = 0xffe4, AltL = 0xffe9,
                        AltR = 0xffea, SuperL = 0xffeb, SuperR = 0xffec, LetterV = 0x0076, Return = 0xff0d;

// Types the keys in the order given, true for down and false for up. The caller must list a
// release for every press, or the key stays down. The keys go to whichever window has the focus.
bool Press(std::initializer_list<std::pair<std::uint32_t, bool>> keys)
{
    Display display;
    if (!display.Usable())
        return false;
    // All symbols are resolved before anything is sent, so a symbol that the layout lacks cannot
    // leave a modifier pressed halfway.
    std::vector<std::pair<xcb_keycode_t, bool>> codes;
    for (const auto& [keysym, down] : keys) {
        const std::vector<xcb_keycode_t> found = display.Codes(keysym);
        if (found.empty())
            return false;
        codes.emplace_back(found.front(), down);
    }
    bool sent = true;
    for (const auto& [code, down] : codes) {
        const auto cookie =
            xcb_test_fake_input_checked(display.Native(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // The check waits for the server's answer, so each event has been handled before the next
        // one and before the connection closes. An error does not end the loop: the releases that
        // follow must still go out.
        if (xcb_generic_error_t* error = xcb_request_check(display.Native(), cookie)) {
            std::free(error);
            sent = false;
        }
    }
    return sent;
}

/// The sound theme's notification, decoded on the pool and played on the UI thread; a new one ends the last.
/// Lives with the application, so that the sound stops on the UI thread when the program ends.
class NotificationSound : public QObject {
public:
    static void Play(SoundTheme::Search search)
    {
        // The pointer clears itself when the application deletes its child, so it never points to
        // a dead object.
        static QPointer<NotificationSound> shared;
        if (!shared)
            shared = new NotificationSound(QCoreApplication::instance());
        shared->Start(std::move(search));
    }

private:
    using QObject::QObject;
    std::unique_ptr<SoundFilePlayer> player_;

    void Start(SoundTheme::Search search)
    {
        // The search moves into the background task. The two handlers after it take the decoded
        // sound or the error.
        RunInBackground(
            *this,
            [search = std::move(search)] {
                // Finding no file is not an error: an empty result travels on and nothing is
                // played or logged.
                const std::optional<QString> file =
                    SoundTheme::Find(search, QStringLiteral("message-new-instant"));
                return file ? std::optional(DecodeSoundFile(*file)) : std::nullopt;
            },
            [this](std::optional<DecodedSound> sound) {
                // Comes before the check, so the last sound ends even when the new search found
                // nothing, and the old player is gone before the next one is made.
                player_.reset();
                if (!sound)
                    return;
                player_ = std::make_unique<SoundFilePlayer>(
                    std::move(*sound), PlaybackCategory::Alerts, [](std::exception_ptr failure) {
                        // An exception pointer can only be read by throwing it again.
                        try {
                            std::rethrow_exception(failure);
                        } catch (const std::exception& error) {
                            Log::Info("sound: the notification sound stopped: {0}", error.what());
                        }
                    });
            },
            [](const std::exception& error) {
                Log::Info("sound: the notification sound did not play: {0}", error.what());
            });
    }
};

/// The data folders of the desktop's conventions, the user's first.
QStringList DataFolders()
{
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    // An empty variable counts as unset. With no XDG_DATA_HOME and "/a::/b" in XDG_DATA_DIRS, the
    // list is .local/share in the home folder, then /a and /b; the empty piece is dropped.
    return QStringList{home.isEmpty() ? QDir::homePath() + "/.local/share" : home} +
           (system.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : system)
               .split(u':', Qt::SkipEmptyParts);
}

} // namespace

// Goes through the window manager's list of client windows and returns the first whose _NET_WM_PID
// is the process. The result is 0 when no window names that process or no window manager keeps the
// list.
std::uintptr_t MainWindow(std::int32_t processId)
{
    if (processId <= 0)
        return 0;
    Display display;
    if (!display.Usable())
        return 0;
    // If either atom does not exist, reading that property fails and gives an empty list, so the
    // search ends with 0 without a check here.
    const xcb_atom_t pidAtom = display.Atom("_NET_WM_PID");
    const xcb_atom_t clients = display.Atom("_NET_CLIENT_LIST");
    for (const std::uint32_t window : display.Read32(display.Root(), clients)) {
        const std::vector<std::uint32_t> pid = display.Read32(window, pidAtom);
        if (!pid.empty() && std::int32_t(pid.front()) == processId)
            return window;
    }
    return 0;
}

std::optional<QString> DisplayName(std::int32_t processId)
{
    // MainWindow has closed its own connection by now. If the window disappears before the read
    // below, the property comes back empty and so does the name.
    const std::uintptr_t window = MainWindow(processId);
    if (window == 0)
        return std::nullopt;
    Display display;
    if (!display.Usable())
        return std::nullopt;
    // WM_CLASS holds the instance and then the class, each ended by a zero.
    const QList<QByteArray> parts = display.Read8(xcb_window_t(window), XCB_ATOM_WM_CLASS).split('\0');
    // "xterm", zero, "XTerm", zero splits into "xterm", "XTerm" and an empty part, so part 1 is
    // the class. A missing property gives a single part and no name.
    const QString name = parts.size() >= 2 ? QString::fromLocal8Bit(parts[1]).trimmed() : QString();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool IsWindowVisible(std::int64_t window)
{
    // X window ids have 32 bits. A larger number would be cut by the cast below and could name
    // some other window.
    if (window <= 0 || window > std::int64_t(UINT32_MAX))
        return false;
    Display display;
    if (!display.Usable())
        return false;
    auto attributes = Take(xcb_get_window_attributes_reply(
        display.Native(), xcb_get_window_attributes(display.Native(), xcb_window_t(window)), nullptr));
    // Viewable means that the window and all its ancestors are mapped. A window that no longer
    // exists gives no reply and counts as not visible.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool IsAlive(std::int32_t processId)
{
    // Zero and negative ids would make kill address process groups instead of one process.
    if (processId <= 0)
        return false;
    // Signal 0 delivers nothing and only checks the target. Any error but ESRCH, such as a lack of
    // permission, still means that the process exists.
    if (::kill(processId, 0) != 0 && errno == ESRCH)
        return false;
    // An ended child that nobody has reaped yet still answers.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold a ")" itself, so the last one counts. In "42 (a) b) Z 7" it
    // is at 8 and the state letter at 10. Text that cannot be read this way counts as alive.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

// Walks from the console window up through its parents and says whether it meets the given window.
// The window itself counts as a match.
bool IsSessionConsole(std::uintptr_t window, std::int64_t consoleWindow)
{
    if (window == 0 || consoleWindow <= 0 || consoleWindow > std::int64_t(UINT32_MAX))
        return false;
    Display display;
    if (!display.Usable())
        return false;
    // Terminals hand their programs the window they draw in, which lies inside the terminal's own window.
    xcb_window_t current = xcb_window_t(consoleWindow);
    // The root window ends the walk without being compared. The depth limit bounds the number of
    // round trips to the server.
    for (int depth = 0; depth < 64 && current != XCB_WINDOW_NONE && current != display.Root(); ++depth) {
        if (current == window)
            return true;
        auto tree =
            Take(xcb_query_tree_reply(display.Native(), xcb_query_tree(display.Native(), current), nullptr));
        // The window closed during the walk, so its parents can no longer be found.
        if (!tree)
            return false;
        current = tree->parent;
    }
    return false;
}

// Compares a snapshot of the keyboard with every key code that carries a modifier symbol, left or
// right. The state may change as soon as this returns.
bool ModifierHeld()
{
    Display display;
    if (!display.Usable())
        return false;
    auto keymap = Take(xcb_query_keymap_reply(display.Native(), xcb_query_keymap(display.Native()), nullptr));
    if (!keymap)
        return false;
    for (const std::uint32_t keysym : {ShiftL, ShiftR, ControlL, ControlR, AltL, AltR, SuperL, SuperR})
        for (const xcb_keycode_t code : display.Codes(keysym))
            if (keymap->keys[code / 8] & (1 << (code % 8)))
                return true;
    return false;
}

bool SendPaste()
{
    // Control, Shift and V, the usual paste keys of Linux terminals, where Control and V alone go
    // to the running program. The keys are released in reverse order.
    return Press({{ControlL, true},
                  {ShiftL, true},
                  {LetterV, true},
                  {LetterV, false},
                  {ShiftL, false},
                  {ControlL, false}});
}

bool SendEnter()
{
    return Press({{Return, true}, {Return, false}});
}

// False only when the desktop has switched event sounds off. True means that playing was
// requested; the search and decoding come later, and their failures are only logged.
bool PlayNotificationSound()
{
    X11::Connection* connection = X11::Connection::Get();
    // Without a connection the settings are empty, which leaves sounds on and the theme name
    // empty.
    const X11::XSettings::Values settings =
        connection ? X11::XSettings::Read(*connection) : X11::XSettings::Values();
    // The desktop's switch for event sounds, when its settings daemon runs.
    if (const auto enabled = settings.Integers.find(QStringLiteral("Net/EnableEventSounds"));
        enabled != settings.Integers.end() && enabled->second == 0)
        return false;
    const auto theme = settings.Texts.find(QStringLiteral("Net/SoundThemeName"));
    SoundTheme::Search search{theme != settings.Texts.end() ? theme->second : QString(), DataFolders()};
    NotificationSound::Play(std::move(search));
    return true;
}

std::optional<QString> OpenFolder(const QString& folder)
{
    return ShellOpen::Open({.File = folder});
}

} // namespace VorleQuib::AgentHostSystem
