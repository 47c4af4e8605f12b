#include "CardFixture.h"

#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"
#include "support/StandInVorleHost.h"

#include <QGuiApplication>

namespace VorleQuib {

namespace {

using ReplyKeyboardTest = CardTesting::Card;

/// A real window of its own that asks the desktop for the foreground, as the overlay does.
struct FocusingHost : Testing::StandInVorleHost {
    explicit FocusingHost(std::uintptr_t handle) : StandInVorleHost({}, handle) {}
    void FocusKeyboard() override { Desktop::RestoreAndFocus(Hwnd()); }
};

} // namespace

TEST_F(ReplyKeyboardTest, AWindowThatTheDesktopActivatesLaterTakesTheKeyboardWithoutCapture)
{
    // Another program has the keyboard when the box is pressed.
    ElementWindow other, overlay;
    other.setGeometry(600, 400, 300, 200);
    overlay.setGeometry(100, 100, 300, 200);
    overlay.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return Desktop::ForegroundWindow() == other.winId(); }));

    Arrive("a@s", "1");
    store->SetHovered(true);
    store->Notify();
    ASSERT_TRUE(store->ShowsReplyField());
    TextBox box;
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
