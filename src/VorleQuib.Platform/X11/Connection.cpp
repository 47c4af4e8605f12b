#include "VorleQuib.Platform/X11/Connection.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

// The keyboard extension's header names a field "explicit", which C++ does not allow.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <atomic>
#include <cstdlib>

namespace VorleQuib::X11 {
namespace {

/// Errors of requests without a reply arrive as events; the first few are logged, then the log is spared.
constexpr int LoggedErrors = 20;

QPointer<Connection> shared;
bool sharedTried = false;

QString Describe(int error)
{
    switch (error) {
    case XCB_CONN_ERROR: return QStringLiteral("the connection failed");
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return QStringLiteral("an extension is not supported");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return QStringLiteral("out of memory");
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return QStringLiteral("a request was too long");
    case XCB_CONN_CLOSED_PARSE_ERR: return QStringLiteral("the display name is not valid");
    case XCB_CONN_CLOSED_INVALID_SCREEN: return QStringLiteral("the screen does not exist");
    default: return QStringLiteral("error %1").arg(error);
    }
}

xcb_extension_t* IdOf(Extension extension)
{
    switch (extension) {
    case Extension::Shape: return &xcb_shape_id;
    case Extension::XFixes: return &xcb_xfixes_id;
    case Extension::RandR: return &xcb_randr_id;
    case Extension::XTest: return &xcb_test_id;
    case Extension::Xkb: return &xcb_xkb_id;
    case Extension::XInput: return &xcb_input_id;
    }
    return nullptr;
}

/// Says which version this client speaks, which some extensions require before any other request, and returns
/// the server's. False when the server refuses.
bool Negotiate(xcb_connection_t* c, Extension extension, ExtensionInfo& info)
{
    const auto version = [&](auto* reply, auto major, auto minor) {
        if (!reply)
            return false;
        info.MajorVersion = major;
        info.MinorVersion = minor;
        std::free(reply);
        return true;
    };
    switch (extension) {
    case Extension::Shape: {
        auto* reply = xcb_shape_query_version_reply(c, xcb_shape_query_version(c), nullptr);
        return version(reply, reply ? reply->major_version : 0, reply ? reply->minor_version : 0);
    }
    case Extension::XFixes: {
        auto* reply = xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr);
        return version(reply, reply ? reply->major_version : 0, reply ? reply->minor_version : 0);
    }
    case Extension::RandR: {
        auto* reply = xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr);
        return version(reply, reply ? reply->major_version : 0, reply ? reply->minor_version : 0);
    }
    case Extension::XTest: {
        auto* reply = xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr);
        return version(reply, reply ? reply->major_version : 0, reply ? reply->minor_version : 0);
    }
    case Extension::Xkb: {
        auto* reply = xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr);
        const bool supported = reply && reply->supported;
        return version(supported ? reply : (std::free(reply), nullptr), reply ? reply->serverMajor : 0,
                       reply ? reply->serverMinor : 0);
    }
    case Extension::XInput: {
        auto* reply = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
        return version(reply, reply ? reply->major_version : 0, reply ? reply->minor_version : 0);
    }
    }
    return false;
}

} // namespace

Connection* Connection::Get()
{
    if (const QCoreApplication* application = QCoreApplication::instance();
        application && QThread::currentThread() != application->thread()) {
        static std::atomic<bool> logged = false;
        if (!logged.exchange(true))
            Log::Info("x11: the shared connection was asked for off the UI thread");
    }
    if (!shared && !sharedTried) {
        sharedTried = true;
        if (auto opened = Open(QString())) {
            shared = opened.release();
            // Ends with the application, on the UI thread, while the event loop's objects still exist.
            if (auto* application = QCoreApplication::instance())
                shared->setParent(application);
        }
    }
    if (shared && shared->IsBroken())
        return nullptr;
    return shared;
}

std::unique_ptr<Connection> Connection::Open(const QString& display)
{
    int screen = 0;
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : name.constData(), &screen);
    if (const int error = xcb_connection_has_error(connection)) {
        const QString shown = display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
        Log::Info("x11: cannot open the display \"{0}\": {1}", shown, Describe(error));
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<Connection>(new Connection(connection, screen));
}

Connection::Connection(xcb_connection_t* connection, int screenNumber)
    : connection_(connection), screenNumber_(screenNumber)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int skip = screenNumber; skip > 0 && screens.rem > 0; --skip)
        xcb_screen_next(&screens);
    screen_ = screens.data;

    reader_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(reader_, &QSocketNotifier::activated, this, &Connection::Dispatch);
    // Waiting for a reply can pull events off the socket into the library's queue, where the socket's notifier
    // no longer sees them; they are handed out before the event loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Connection::Dispatch);
}

Connection::~Connection()
{
    xcb_disconnect(connection_);
}

xcb_atom_t Connection::Atom(std::string_view name)
{
    if (const auto known = atoms_.find(name); known != atoms_.end())
        return known->second;
    Intern({name});
    const auto known = atoms_.find(name);
    return known != atoms_.end() ? known->second : xcb_atom_t(XCB_ATOM_NONE);
}

void Connection::Intern(std::initializer_list<std::string_view> names)
{
    std::vector<std::pair<std::string_view, xcb_intern_atom_cookie_t>> asked;
    for (const std::string_view name : names) {
        if (!atoms_.contains(name))
            asked.emplace_back(name, xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.data()));
    }
    for (const auto& [name, cookie] : asked) {
        const auto reply = TakeReply(xcb_intern_atom_reply(connection_, cookie, nullptr));
        // A failure is not cached, so that a later call asks again.
        if (reply)
            atoms_.emplace(std::string(name), reply->atom);
    }
}

const ExtensionInfo* Connection::Query(Extension extension)
{
    auto [entry, added] = extensions_.try_emplace(extension);
    if (added) {
        const auto* data = xcb_get_extension_data(connection_, IdOf(extension));
        ExtensionInfo info;
        if (data && data->present) {
            info.MajorOpcode = data->major_opcode;
            info.FirstEvent = data->first_event;
            info.FirstError = data->first_error;
            if (Negotiate(connection_, extension, info))
                entry->second = info;
        }
    }
    return entry->second ? &*entry->second : nullptr;
}

void Connection::Listen(QObject& owner, EventHandler handler)
{
    listeners_.push_back({&owner, std::move(handler), ++lastListener_});
}

void Connection::Flush()
{
    xcb_flush(connection_);
}

bool Connection::IsBroken() const
{
    return xcb_connection_has_error(connection_) != 0;
}

void Connection::Dispatch()
{
    if (IsBroken()) {
        reader_->setEnabled(false);
        if (!std::exchange(brokenLogged_, true))
            Log::Info("x11: the connection to the display broke: {0}",
                      Describe(xcb_connection_has_error(connection_)));
        return;
    }
    while (auto* event = xcb_poll_for_event(connection_)) {
        const auto owned = TakeReply(event);
        Deliver(*event);
    }
}

void Connection::Deliver(const xcb_generic_event_t& event)
{
    if (event.response_type == 0 && loggedErrors_ < LoggedErrors) {
        const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
        ++loggedErrors_;
        Log::Info("x11: request {0}.{1} failed with error {2}", int(error.major_code), int(error.minor_code),
                  int(error.error_code));
    }
    std::erase_if(listeners_, [](const Listener& listener) { return listener.Owner.isNull(); });
    // Handlers may add listeners, or end their owners, while this runs; the ones added now see the next event.
    const std::uint64_t last = lastListener_;
    for (std::size_t at = 0; at < listeners_.size(); ++at) {
        if (listeners_[at].Id > last || listeners_[at].Owner.isNull())
            continue;
        const EventHandler handler = listeners_[at].Handler;
        Guarded(QStringLiteral("x11: event handler failed: "), [&] { handler(event); });
    }
}

bool IsViewable(xcb_connection_t* connection, xcb_window_t window)
{
    if (!connection || window == 0)
        return false;
    const auto attributes = TakeReply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace VorleQuib::X11
