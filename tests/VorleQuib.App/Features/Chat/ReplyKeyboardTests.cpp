#include "ReplyFixture.h"

#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"
#include "support/StandInVorleHost.h"

namespace VorleQuib {

namespace {

using CardTesting::ReplyField;

/// A real window of its own that asks the desktop for the foreground, as the overlay does.
struct FocusingHost : Testing::StandInVorleHost {
    explicit FocusingHost(std::uintptr_t handle) : StandInVorleHost({}, handle) {}
    void FocusKeyboard() override { Desktop::RestoreAndFocus(Hwnd()); }
};

} // namespace

TEST_F(ReplyField, AWindowThatTheDesktopActivatesLaterTakesTheKeyboardWithoutCapture)
{
    FocusingHost host(overlay.winId());
    ReplyKeyboard keyboard({*store, box, &host, {}, {}, {}}, nullptr);

    keyboard.TakeKeyboard();
    // The desktop's window manager grants the foreground on a later turn: keys then come with the input method
    // instead of being translated by capture.
    ASSERT_TRUE(WaitUntil([&] { return !keyboard.AwaitingForeground(); }));
    EXPECT_FALSE(keyboard.Capturing());
    EXPECT_TRUE(keyboard.Watching());
    EXPECT_TRUE(store->HasKeyboard());
    EXPECT_EQ(Desktop::ForegroundWindow(), overlay.winId());
}

} // namespace VorleQuib
