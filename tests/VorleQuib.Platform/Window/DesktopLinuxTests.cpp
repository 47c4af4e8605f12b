#include "VorleQuib.Platform/Window/Desktop.h"

#include "VorleQuib.Platform/X11/Connection.h"
#include "VorleQuib.Platform/X11/Ewmh.h"
#include "support/Support.h"

#include <xcb/xtest.h>

namespace VorleQuib {
namespace {

/// Real input through the server's test extension, as a user's keyboard and mouse give it.
void Fake(std::uint8_t type, std::uint8_t detail)
{
    X11::Connection* x = X11::Connection::Get();
    xcb_test_fake_input(x->Native(), type, detail, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    // A round trip, so that the server has taken the input before the test looks.
    std::free(xcb_get_input_focus_reply(x->Native(), xcb_get_input_focus(x->Native()), nullptr));
}

/// The keycode of Escape on the test server's keyboard (evdev rules, as Xvfb and most desktops have).
constexpr std::uint8_t EscapeKeycode = 9;

TEST(DesktopOnX11, SeesKeysAndButtonsWhileTheyAreHeld)
{
    ASSERT_NE(X11::Connection::Get(), nullptr);
    ASSERT_NE(X11::Connection::Get()->Query(X11::Extension::XTest), nullptr);

    Fake(XCB_KEY_PRESS, EscapeKeycode);
    EXPECT_TRUE(Desktop::IsKeyDown(Desktop::Key::Escape));
    Fake(XCB_KEY_RELEASE, EscapeKeycode);
    EXPECT_FALSE(Desktop::IsKeyDown(Desktop::Key::Escape));

    for (const std::uint8_t button : {1, 2, 3}) {
        Fake(XCB_BUTTON_PRESS, button);
        EXPECT_TRUE(Desktop::IsMouseButtonDown()) << int(button);
        Fake(XCB_BUTTON_RELEASE, button);
        EXPECT_FALSE(Desktop::IsMouseButtonDown()) << int(button);
    }
}

/// Writes the window's state as the window manager does, with no other change: no move, no new size.
void SetFullscreen(X11::Connection& x, xcb_window_t window, bool on)
{
    std::vector<std::uint32_t> states;
    if (on)
        states.push_back(x.Atom("_NET_WM_STATE_FULLSCREEN"));
    X11::Ewmh::Write32(x, window, "_NET_WM_STATE", XCB_ATOM_ATOM, states);
    x.Flush();
}

TEST(DesktopOnX11, TheFullScreenCheckFollowsTheActiveWindowsChanges)
{
    X11::Connection* x = X11::Connection::Get();
    ASSERT_NE(x, nullptr);
    xcb_connection_t* c = x->Native();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x->Root(), 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, x->Screen().root_visual, 0, nullptr);
    xcb_map_window(c, window);
    x->Flush();
    ASSERT_TRUE(WaitUntil([&] { return Desktop::ForegroundWindow() == window; }))
        << "the window manager's focus";
    EXPECT_FALSE(Desktop::FullscreenMonitor({})) << "an ordinary window";

    // Each answer is kept until the server tells of a change, so each change must show.
    SetFullscreen(*x, window, true);
    ASSERT_TRUE(WaitUntil([] { return Desktop::FullscreenMonitor({}).has_value(); }));
    const Desktop::WindowHandle own[] = {window};
    EXPECT_FALSE(Desktop::FullscreenMonitor(own)) << "one of the program's own windows";
    SetFullscreen(*x, window, false);
    EXPECT_TRUE(WaitUntil([] { return !Desktop::FullscreenMonitor({}); })) << "out of the full-screen state";
    SetFullscreen(*x, window, true);
    ASSERT_TRUE(WaitUntil([] { return Desktop::FullscreenMonitor({}).has_value(); }));
    xcb_destroy_window(c, window);
    x->Flush();
    EXPECT_TRUE(WaitUntil([] { return !Desktop::FullscreenMonitor({}); })) << "the window is gone";
}

} // namespace
} // namespace VorleQuib
