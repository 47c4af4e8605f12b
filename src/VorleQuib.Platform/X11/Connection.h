#pragma once

#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;

namespace VorleQuib::X11 {

enum class Extension { Shape, XFixes, RandR, XTest, Xkb, XInput };

/// What the server told of an extension that it has.
struct ExtensionInfo {
    std::uint8_t MajorOpcode = 0;
    std::uint8_t FirstEvent = 0;
    std::uint8_t FirstError = 0;
    std::uint32_t MajorVersion = 0;
    std::uint32_t MinorVersion = 0;
};

using EventHandler = std::function<void(const xcb_generic_event_t& event)>;

/// The one connection to the X server that the program's Linux back ends share; Qt keeps its own. Events that
/// the server sends on it reach the listeners on the UI thread. Use it on the UI thread only: a wait for a
/// reply on another thread takes the events that arrive meanwhile off the socket, where the UI thread, asleep
/// on the socket, does not see them. A thread of its own opens a connection of its own.
class Connection : public QObject {
public:
    /// The shared connection to $DISPLAY, opened on the first call; null, after one log line, when there is no
    /// display or the connection broke. A call from another thread than the application's is a fault, logged
    /// once as "x11: the shared connection was asked for off the UI thread".
    static Connection* Get();

    /// A connection of its own to `display` ("" for $DISPLAY); null, after one log line, when it cannot be
    /// opened.
    static std::unique_ptr<Connection> Open(const QString& display);

    ~Connection() override;

    xcb_connection_t* Native() const { return connection_; }
    const xcb_screen_t& Screen() const { return *screen_; }
    xcb_window_t Root() const { return screen_->root; }
    int ScreenNumber() const { return screenNumber_; }

    /// Interned on the first call for a name, then cached; XCB_ATOM_NONE when the server refuses.
    xcb_atom_t Atom(std::string_view name);
    /// Interns several names with one round trip, for code that needs them together.
    void Intern(std::initializer_list<std::string_view> names);

    /// The extension, set up at the version that the back ends need, or null when the server lacks it. The
    /// server is asked once.
    const ExtensionInfo* Query(Extension extension);

    /// Hands every event of this connection to `handler`, on the UI thread, until `owner` is gone.
    void Listen(QObject& owner, EventHandler handler);

    /// Sends what is queued. Requests without a reply wait in the queue until then.
    void Flush();

    /// The server went away or the connection failed; nothing is read any more.
    bool IsBroken() const;

    /// Reads what has arrived and hands it out. The reader does this by itself; tests call it to wait for a
    /// reply of the server without turning the event loop.
    void Dispatch();

private:
    Connection(xcb_connection_t* connection, int screenNumber);
    void Deliver(const xcb_generic_event_t& event);

    struct Listener {
        QPointer<QObject> Owner;
        EventHandler Handler;
        std::uint64_t Id;
    };

    xcb_connection_t* connection_;
    int screenNumber_;
    const xcb_screen_t* screen_ = nullptr;
    QSocketNotifier* reader_ = nullptr;
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
    std::map<Extension, std::optional<ExtensionInfo>> extensions_;
    std::vector<Listener> listeners_;
    std::uint64_t lastListener_ = 0;
    int loggedErrors_ = 0;
    bool brokenLogged_ = false;
};

/// Frees a reply of the server at the end of the scope.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> TakeReply(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

/// Whether the window exists and is viewable: mapped, and every window around it too. Asks over `connection`,
/// so that a thread with a connection of its own can ask.
bool IsViewable(xcb_connection_t* connection, xcb_window_t window);

} // namespace VorleQuib::X11
