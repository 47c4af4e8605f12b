/*
 * Checks the X11 connection against a running server: opening, atoms, extensions and the delivery
 * of events. Most tests use the shared connection from Get(), and one opens a second to compare
 * atoms between clients. For events, PropertyWindow changes a property on its own window, the
 * server reports the change, and the listeners count it while the test waits.
 */
#include "VorleQuib.Platform/X11/Connection.h"

#include "support/Support.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace VorleQuib::X11 {
namespace {

TEST(X11Connection, FailsCleanlyWithoutADisplay)
{
    // Captures from before the first attempt, since each of the two failures must leave its own
    // line.
    const LogCapture log;
    EXPECT_EQ(Connection::Open(":987"), nullptr);
    EXPECT_EQ(Connection::Open("no display at all:x"), nullptr);
    EXPECT_TRUE(log.Contains("x11: cannot open the display \":987\""));
    EXPECT_EQ(log.Count("x11: cannot open the display"), 2);
}

TEST(X11Connection, InternsAtomsOnceAndAgreesWithOtherClients)
{
    Connection* connection = Connection::Get();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(Connection::Get(), connection);

    connection->Intern({"_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "VORLEQUIB_TEST_ATOM"});
    const xcb_atom_t state = connection->Atom("_NET_WM_STATE");
    EXPECT_NE(state, xcb_atom_t(XCB_ATOM_NONE));
    EXPECT_EQ(connection->Atom("_NET_WM_STATE"), state);
    EXPECT_NE(connection->Atom("_NET_WM_STATE_ABOVE"), state);

    const auto other = Connection::Open(QString());
    ASSERT_NE(other, nullptr);
    // Atoms belong to the server, not to a client, so two connections must get the same number for
    // a name.
    EXPECT_EQ(other->Atom("VORLEQUIB_TEST_ATOM"), connection->Atom("VORLEQUIB_TEST_ATOM"));
}

TEST(X11Connection, SaysSoOnceWhenAnotherThreadThanTheUiThreadAsksForIt)
{
    // Asked for on the UI thread first, so the connection exists before the other threads want it.
    ASSERT_NE(Connection::Get(), nullptr);
    const LogCapture log;
    // Two threads one after the other, yet a single line in the log is expected.
    for (int round = 0; round < 2; ++round)
        std::thread([] { Connection::Get(); }).join();
    EXPECT_EQ(log.Count("x11: the shared connection was asked for off the UI thread"), 1);
}

TEST(X11Connection, SetsUpTheExtensionsOnce)
{
    Connection* connection = Connection::Get();
    ASSERT_NE(connection, nullptr);
    for (const Extension extension : {Extension::Shape, Extension::XFixes, Extension::RandR, Extension::XTest,
                                      Extension::Xkb, Extension::XInput}) {
        const ExtensionInfo* info = connection->Query(extension);
        ASSERT_NE(info, nullptr) << int(extension);
        EXPECT_GT(info->MajorOpcode, 0) << int(extension);
        // The same pointer again shows that the answer is kept and not set up anew.
        EXPECT_EQ(connection->Query(extension), info);
    }
    EXPECT_GE(connection->Query(Extension::RandR)->MinorVersion, 5u);
    EXPECT_GE(connection->Query(Extension::XInput)->MajorVersion, 2u);
}

/// A window of the test's own on the shared connection whose properties it changes.
struct PropertyWindow {
    explicit PropertyWindow(Connection& connection) : c(connection.Native()), id(xcb_generate_id(c))
    {
        // The server sends PropertyNotify only to clients that selected it on the window. The
        // window need not be mapped for that.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, connection.Root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        name = connection.Atom("VORLEQUIB_TEST_PROPERTY");
    }
    ~PropertyWindow() { xcb_destroy_window(c, id); }

    void Change(std::uint32_t value)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, name, XCB_ATOM_CARDINAL, 32, 1, &value);
        // Requests wait in xcb's buffer until a flush; without it the server might not see the
        // change while the test waits.
        xcb_flush(c);
    }

    // Must stay declared before id, which is generated from it in the initializer list.
    xcb_connection_t* c;
    xcb_window_t id;
    xcb_atom_t name;
};

TEST(X11Connection, HandsEventsToListenersOnTheUiThreadWhileTheirOwnersLive)
{
    Connection* connection = Connection::Get();
    ASSERT_NE(connection, nullptr);
    PropertyWindow window(*connection);

    int seen = 0, seenByLate = 0;
    bool onUiThread = false;
    auto owner = std::make_unique<QObject>();
    QObject lateOwner;
    connection->Listen(*owner, [&](const xcb_generic_event_t& event) {
        // The top bit of the type marks events sent by another client with SendEvent, so it is
        // masked off before the comparison.
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return;
        // The connection is shared, so property changes of other windows can arrive here too.
        if (reinterpret_cast<const xcb_property_notify_event_t&>(event).window != window.id)
            return;
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // A listener added while an event is handed out sees the next one.
        if (++seen == 1)
            connection->Listen(lateOwner, [&](const xcb_generic_event_t& later) {
                if ((later.response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                    ++seenByLate;
            });
    });

    window.Change(1);
    ASSERT_TRUE(WaitUntil([&] { return seen == 1; }));
    EXPECT_TRUE(onUiThread);
    // The late listener was added during the first event and must not have been given it; after
    // the second change the counts are 2 and 1.
    EXPECT_EQ(seenByLate, 0);

    window.Change(2);
    ASSERT_TRUE(WaitUntil([&] { return seen == 2 && seenByLate == 1; }));

    owner.reset();
    window.Change(3);
    // The late listener proves that the third event was handed out. Only then does a count still
    // at 2 show that the first listener ended with its owner.
    ASSERT_TRUE(WaitUntil([&] { return seenByLate == 2; }));
    EXPECT_EQ(seen, 2);
}

} // namespace
} // namespace VorleQuib::X11
