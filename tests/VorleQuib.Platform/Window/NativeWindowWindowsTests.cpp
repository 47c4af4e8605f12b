/*
 * Checks NativeWindow on Windows by asking the system for the styles, region, visibility and
 * messages of a real window. The fixture creates a frameless QWindow without showing it, attaches
 * a NativeWindow and keeps the HWND for direct calls. Style and region changes are read back
 * straight after the call, while showing and moving are polled with WaitUntil. The last test drops
 * the NativeWindow but keeps the QWindow, to see that observation ends with the former.
 */
#include "VorleQuib.Platform/Window/NativeWindow.h"

#include "Printing.h"
#include "support/Support.h"

#include <QWindow>

#include <windows.h>

namespace VorleQuib {

namespace {

struct HwndFixture : testing::Test {
    void SetUp() override
    {
        window.setFlags(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 400, 200);
        window.create();
        native = NativeWindow::Attach(window);
        ASSERT_NE(native, nullptr);
        hwnd = reinterpret_cast<HWND>(native->Handle());
    }

    LONG_PTR Styles() const { return GetWindowLongPtrW(hwnd, GWL_EXSTYLE); }

    /// The bounding box of the window's region, and whether it has one.
    std::pair<int, PixelRect> Region() const
    {
        // GetWindowRgn copies into a region that must already exist, hence the empty one, which
        // stays the caller's to delete. Its result tells an empty region (NULLREGION) from a
        // window that has none (ERROR).
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const int kind = GetWindowRgn(hwnd, region);
        RECT box{};
        GetRgnBox(region, &box);
        DeleteObject(region);
        return {kind, {box.left, box.top, box.right, box.bottom}};
    }

    // Outlives native, as members are destroyed in reverse order.
    QWindow window;
    std::unique_ptr<NativeWindow> native;
    HWND hwnd = nullptr;
};

TEST_F(HwndFixture, AnOverlayIsATopmostToolWindowThatTakesNoActivation)
{
    native->MakeOverlay();
    EXPECT_EQ(Styles() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE),
              WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);

    const WId before = window.winId();
    native->SetFocusable(true);
    // Only the activation style may change; the next check sees that the rest of the overlay's
    // styles stay.
    EXPECT_EQ(Styles() & WS_EX_NOACTIVATE, 0);
    EXPECT_EQ(Styles() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    native->SetFocusable(false);
    EXPECT_NE(Styles() & WS_EX_NOACTIVATE, 0);
    EXPECT_EQ(window.winId(), before);
}

TEST_F(HwndFixture, TakesClicksOnlyInsideItsRegion)
{
    // The shape ends at y 40 and the dock starts at 50, so together they are two rectangles with
    // the box {100, 0, 300, 70}. The kind COMPLEXREGION tells them from one solid rectangle of
    // that box, which would also take clicks in the gap.
    const PixelRect shape{100, 0, 300, 40}, dock{150, 50, 250, 70}, none{};
    const struct {
        PixelRect a, b, c;
        int kind;
        PixelRect box;
    } cases[] = {
        {shape, none, none, SIMPLEREGION, shape},
        {shape, dock, none, COMPLEXREGION, {100, 0, 300, 70}},
        {shape, none, dock, COMPLEXREGION, {100, 0, 300, 70}},
        {none, dock, none, SIMPLEREGION, dock},
        {none, none, none, NULLREGION, none},
    };
    for (const auto& [a, b, c, kind, box] : cases) {
        native->SetRegion(a, b, c);
        const auto [actualKind, actualBox] = Region();
        EXPECT_EQ(actualKind, kind) << testing::PrintToString(box);
        EXPECT_EQ(actualBox, box);
    }
}

TEST_F(HwndFixture, MovesAndTakesTheForeground)
{
    native->MakeOverlay();
    EXPECT_FALSE(Desktop::IsWindowVisible(native->Handle()));
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.isExposed(); }));
    EXPECT_TRUE(WaitUntil([&] { return Desktop::IsWindowVisible(native->Handle()); }));
    window.setGeometry(20, 30, 400, 100);
    ASSERT_TRUE(WaitUntil([&] { return native->Bounds() == PixelRect{20, 30, 420, 130}; }));
    // Showing and moving must not cost the window its topmost style.
    EXPECT_NE(Styles() & WS_EX_TOPMOST, 0);

    EXPECT_TRUE(native->TakeForeground());
    EXPECT_EQ(Desktop::ForegroundWindow(), native->Handle());
    EXPECT_TRUE(Desktop::CanTakeForeground(native->Handle()));
    EXPECT_FALSE(Desktop::ClassName(native->Handle()).isEmpty());
}

} // namespace
TEST_F(HwndFixture, TellsTheObserverOfTheWindowsMessagesUntilItIsGone)
{
    std::vector<std::pair<std::uint32_t, std::intptr_t>> seen;
    native->ObserveMessages(
        [&](std::uint32_t message, std::intptr_t word) { seen.emplace_back(message, word); });
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0x2F, 0);
    ASSERT_TRUE(WaitUntil([&] {
        // Other messages may arrive as well, so the test counts this exact pair; one match also
        // rules out a message reported twice.
        return std::ranges::count(seen, std::pair<std::uint32_t, std::intptr_t>(WM_SETTINGCHANGE, 0x2F)) == 1;
    }));
    // Only the observer's side goes away: the QWindow still owns the HWND, so the second message
    // reaches a live window.
    native.reset();
    // Cleared after the reset, so that messages seen up to then do not count.
    seen.clear();
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0x2F, 0);
    // Gives a delivery that was queued the chance to show before the list is found empty.
    RunPendingEvents();
    EXPECT_TRUE(seen.empty());
}

} // namespace VorleQuib
