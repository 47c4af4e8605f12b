/*
 * Places real windows on the X11 display, partly or wholly outside it, and checks that the bounds
 * reported for them are cut to the visible part. Bounds that were found are then used to grab an
 * image, whose size has to match.
 */
#include "VorleQuib.Platform/Screenshots/ScreenshotSystem.h"

#include "VorleQuib.Platform/X11/Connection.h"
#include "support/Support.h"

#include <xcb/xcb.h>

namespace VorleQuib {

// GoogleTest finds this by the argument's namespace, so it stands beside CaptureRect and outside
// the unnamed namespace. Failures then show readable numbers.
void PrintTo(const CaptureRect& rect, std::ostream* out)
{
    *out << rect.Width << "x" << rect.Height << " at " << rect.Left << "," << rect.Top;
}

namespace {

/// A window placed exactly where asked (the window manager leaves it alone), shown until the test ends.
class PlacedWindow {
public:
    PlacedWindow(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height)
    {
        X11::Connection* connection = X11::Connection::Get();
        c_ = connection->Native();
        window_ = xcb_generate_id(c_);
        // X reads the values in the order of the mask's bits: the background pixel first, then 1
        // for override-redirect.
        const std::uint32_t values[] = {connection->Screen().white_pixel, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, connection->Root(), x, y, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, connection->Screen().root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, window_);
        // Waiting for any reply proves that the server has handled the requests sent before it, so
        // the window exists and is mapped when the constructor returns. The reply is allocated
        // with malloc and belongs to the caller.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~PlacedWindow()
    {
        xcb_destroy_window(c_, window_);
        // No reply is awaited here, so the request has to be pushed out of the buffer.
        xcb_flush(c_);
    }

    std::uintptr_t Id() const { return window_; }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
};

TEST(ScreenshotSystemOnX11, CutsAWindowToTheDisplaySoThatItCanBeCopied)
{
    X11::Connection* connection = X11::Connection::Get();
    ASSERT_NE(connection, nullptr);
    const int width = connection->Screen().width_in_pixels;
    const int height = connection->Screen().height_in_pixels;
    // The second window spans -100 to 200 across and -50 to 150 down, which leaves 200x150 at 0,0.
    // The third keeps the 50x20 corner that is on the display. The fourth begins 10 pixels past
    // the right edge and has no bounds.
    const struct {
        std::int16_t x, y;
        std::uint16_t width, height;
        std::optional<CaptureRect> bounds;
    } cases[] = {
        {40, 30, 200, 100, CaptureRect{40, 30, 200, 100}},
        {-100, -50, 300, 200, CaptureRect{0, 0, 200, 150}},
        {std::int16_t(width - 50), std::int16_t(height - 20), 300, 200,
         CaptureRect{width - 50, height - 20, 50, 20}},
        {std::int16_t(width + 10), 0, 100, 100, std::nullopt},
    };
    for (const auto& [x, y, w, h, bounds] : cases) {
        const PlacedWindow window(x, y, w, h);
        const auto answered = ScreenshotSystem::WindowBounds(window.Id());
        EXPECT_EQ(answered, bounds) << x << "," << y;
        if (answered) {
            const auto image = ScreenshotSystem::Grab(*answered);
            ASSERT_TRUE(image) << x << "," << y;
            EXPECT_EQ(image->size(), QSize(answered->Width, answered->Height));
        }
    }
}

} // namespace
} // namespace VorleQuib
