#include "VorleQuib.Platform/Window/Desktop.h"

#include "VorleQuib.Platform/X11/Connection.h"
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

} // namespace
} // namespace VorleQuib
