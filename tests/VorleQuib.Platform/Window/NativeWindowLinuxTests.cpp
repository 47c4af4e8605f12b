/*
 * Checks NativeWindow on X11 by reading back from the server what it wrote there. The fixture
 * creates a frameless QWindow without showing it, attaches a NativeWindow and keeps the shared
 * connection and the window's id for its helpers. Those helpers turn window properties and shape
 * rectangles into values that the tests compare. Tests that show, move or focus the window poll
 * with WaitUntil, because the server and the window manager answer in their own time.
 */
#include "VorleQuib.Platform/Window/NativeWindow.h"

#include "Printing.h"
#include "VorleQuib.Platform/X11/Ewmh.h"
#include "support/Support.h"

#include <QWindow>

#include <xcb/shape.h>

namespace VorleQuib {

namespace {

using X11::TakeReply;

struct X11WindowFixture : testing::Test {
    void SetUp() override
    {
        window.setFlags(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 400, 200);
        // Makes the platform window without mapping it, so that there is a handle to attach to.
        window.create();
        native = NativeWindow::Attach(window);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use native
        // without a check.
        ASSERT_NE(native, nullptr);
        x = X11::Connection::Get();
        id = xcb_window_t(native->Handle());
    }

    // The server gives position and size, PixelRect holds edges: x 100, y 0, 200 wide and 40 high
    // becomes {100, 0, 300, 40}.
    std::vector<PixelRect> Shape(xcb_shape_sk_t kind)
    {
        xcb_connection_t* c = x->Native();
        const auto reply =
            TakeReply(xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, id, kind), nullptr));
        if (!reply)
            return {};
        const auto* rects = xcb_shape_get_rectangles_rectangles(reply.get());
        std::vector<PixelRect> result;
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
            result.push_back(
                {rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
        return result;
    }

    /// The window's own rectangle, in its pixels, which the display's scale makes larger than its 400 x 200.
    std::vector<PixelRect> Whole() const
    {
        const PixelRect bounds = native->Bounds();
        return {{0, 0, bounds.Width(), bounds.Height()}};
    }

    bool Has(std::string_view property, std::string_view atom)
    {
        const auto atoms = X11::Ewmh::Read32(*x, id, property, XCB_ATOM_ATOM);
        return std::ranges::find(atoms, x->Atom(atom)) != atoms.end();
    }

    // The first word of WM_HINTS is the flags, whose lowest bit says that the second word, the
    // input hint, is valid. So {1, 1} takes input, while {1, 0} and {0, 1} do not.
    bool TakesInput()
    {
        const auto hints = X11::Ewmh::Read32(*x, id, "WM_HINTS", XCB_ATOM_WM_HINTS);
        return hints.size() >= 2 && (hints[0] & 1) && hints[1] != 0;
    }

    // Declared before native, so it is destroyed after the object attached to it.
    QWindow window;
    std::unique_ptr<NativeWindow> native;
    X11::Connection* x = nullptr;
    xcb_window_t id = 0;
};

TEST_F(X11WindowFixture, AnOverlayIsATopmostDockOutOfTheTaskBarAndUnfocusable)
{
    native->MakeOverlay();
    EXPECT_TRUE(Has("_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"));
    for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                              "_NET_WM_STATE_STICKY"})
        EXPECT_TRUE(Has("_NET_WM_STATE", state)) << state;
    EXPECT_FALSE(TakesInput());
    // The input hint alone is not enough: with WM_TAKE_FOCUS listed, a window manager may still
    // offer the focus by message and the client may take it.
    EXPECT_FALSE(Has("WM_PROTOCOLS", "WM_TAKE_FOCUS"));

    // Turning focusable and back keeps the window and the framework's other protocols.
    const WId before = window.winId();
    native->SetFocusable(true);
    EXPECT_TRUE(TakesInput());
    EXPECT_TRUE(Has("WM_PROTOCOLS", "WM_TAKE_FOCUS"));
    EXPECT_TRUE(Has("WM_PROTOCOLS", "WM_DELETE_WINDOW"));
    native->SetFocusable(false);
    EXPECT_FALSE(TakesInput());
    EXPECT_TRUE(Has("WM_PROTOCOLS", "WM_DELETE_WINDOW"));
    // An equal id shows that the window was not created anew, which would leave the attached
    // handle stale.
    EXPECT_EQ(window.winId(), before);
}

TEST_F(X11WindowFixture, TakesClicksOnlyInsideItsRegion)
{
    const PixelRect shape{100, 0, 300, 40}, dock{150, 50, 250, 70}, none{};
    const struct {
        PixelRect a, b, c;
        std::vector<PixelRect> expected;
    } cases[] = {
        {shape, none, none, {shape}},
        {shape, dock, none, {shape, dock}},
        {shape, none, dock, {shape, dock}},
        // An empty first rectangle is still the first: nothing of it takes clicks.
        {none, dock, none, {dock}},
        {none, none, none, {}},
    };
    // The cases share one window, so each SetRegion must replace the region before it; the fourth
    // would otherwise still report the shape. The lists are compared in order, upper rectangle
    // first.
    for (const auto& [a, b, c, expected] : cases) {
        native->SetRegion(a, b, c);
        EXPECT_EQ(Shape(XCB_SHAPE_SK_INPUT), expected);
    }
}

TEST_F(X11WindowFixture, IsCutToItsOutlineOnlyWithoutACompositor)
{
    const std::vector<PixelRect> whole = Whole();
    // The ellipse is 380 x 60 at (10, 0), so its edges are {10, 0, 390, 60}, the box that each
    // piece must stay within.
    native->SetOutline(QRegion(QRect(10, 0, 380, 60), QRegion::Ellipse));
    const auto cut = Shape(XCB_SHAPE_SK_BOUNDING);
    if (X11::Ewmh::HasCompositor(*x)) {
        // Translucent pixels show as such; the window keeps its whole rectangle.
        EXPECT_EQ(cut, whole);
    } else {
        // A curved outline reaches the server as many thin rectangles, where a plain box would be
        // a single one.
        EXPECT_GT(cut.size(), 10u);
        for (const PixelRect& r : cut)
            EXPECT_TRUE(PixelRect({10, 0, 390, 60}).Covers(r)) << testing::PrintToString(r);
    }

    // An empty region means no cut at all, not a window with nothing left of it.
    native->SetOutline({});
    EXPECT_EQ(Shape(XCB_SHAPE_SK_BOUNDING), whole);
}

TEST_F(X11WindowFixture, MovesAndTakesTheKeyboard)
{
    native->MakeOverlay();
    // The window exists since SetUp but is not yet mapped.
    EXPECT_FALSE(Desktop::IsWindowVisible(native->Handle()));
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.isExposed(); }));
    EXPECT_TRUE(WaitUntil([&] { return Desktop::IsWindowVisible(native->Handle()); }));
    window.setGeometry(20, 30, 400, 100);
    // Right and bottom are edges: 20 + 400 = 420 and 30 + 100 = 130.
    ASSERT_TRUE(WaitUntil([&] { return native->Bounds() == PixelRect{20, 30, 420, 130}; }));

    ASSERT_TRUE(native->TakeForeground());
    // The request succeeds before the focus has moved, so the result is polled.
    EXPECT_TRUE(WaitUntil([&] { return Desktop::ForegroundWindow() == native->Handle(); }));
    EXPECT_TRUE(Desktop::CanTakeForeground(native->Handle()));
    EXPECT_EQ(Desktop::WindowRect(native->Handle()), native->Bounds());
}

} // namespace
} // namespace VorleQuib
