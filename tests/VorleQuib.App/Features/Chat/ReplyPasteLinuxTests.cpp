#include "ReplyFixture.h"

#include "VorleQuib.App/Features/Chat/ReplyKeyboard.h"
#include "support/ClipboardOwnerStandIn.h"
#include "support/StandInVorleHost.h"

namespace VorleQuib {

namespace {

using CardTesting::ReplyField;

} // namespace

TEST_F(ReplyField, APasteGoesOnWhileTheProgramThatOwnsTheCopyTakesItsTime)
{
    // The card's window is refused the foreground, so the reply goes through capture.
    Testing::StandInVorleHost host({}, overlay.winId());
    ReplyKeyboard keyboard({*store, box, &host, {}, {}, {}}, nullptr);
    keyboard.TakeKeyboard();
    ASSERT_TRUE(WaitUntil([&] { return keyboard.Capturing(); }));

    Testing::ClipboardOwnerStandIn owner("one\r\ntwo\nthree");
    ASSERT_TRUE(owner.OwnsTheClipboard());
    keyboard.OnCapturedKey({86, "", true, false});
    // The program answers only now, after the key was handled: a read that held the card up until then found
    // nothing.
    ASSERT_TRUE(owner.AnswerUntilTheTextWasTaken());
    ASSERT_TRUE(WaitUntil([&] { return !box.Text().isEmpty(); }));
    EXPECT_EQ(box.Text(), "one two three");
}

} // namespace VorleQuib
