/*
 * Runs keyboard capture against a real X server. OtherProgram opens a connection of its own, takes
 * the focus and sends fake keys and clicks; capture should hand the keys to Owner, whose lists the
 * tests compare, while OtherProgram counts what still reaches its window. Input and answers travel
 * asynchronously, so the tests wait for a count or state before they check the rest. The layout
 * belongs to the whole server, so the fixture sets it before each test and restores it afterwards.
 */
#include "VorleQuib.Platform/KeyboardCapture/KeyboardCapture.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "support/Support.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <memory>
#include <vector>

using namespace VorleQuib;

namespace {

// Key codes of the throw-away desktop's X server.
constexpr xcb_keycode_t Escape = 9, Backspace = 22, Tab = 23, Q = 24, Ss = 20, UDiaeresis = 34, Return = 36,
                        ControlLeft = 37, A = 38, ShiftLeft = 50, ZOnEnglish = 52, AltLeft = 64, AltGr = 108,
                        Left = 113;

// Owns a reply from xcb, which the caller has to release with free. A null reply is fine:
// unique_ptr does not call its deleter for it.
template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> Take(Reply* reply)
{
    return {reply, &std::free};
}

// A failed assertion leaves only this helper; the calling test runs on and is reported as failed.
void SetLayout(const QString& layout)
{
    ASSERT_EQ(QProcess::execute("setxkbmap", {layout}), 0) << layout;
}

/// Another program, with a window that has the keyboard focus, and the user's hands: keys and clicks sent
/// through the input test extension.
class OtherProgram {
public:
    OtherProgram()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen.root;
        window_ = xcb_generate_id(connection_);
        // The values have to stand in the order of their mask bits, the background pixel before
        // the event mask. Structure events are asked for because the map notification that the
        // constructor waits for is one of them.
        const std::uint32_t values[] = {screen.white_pixel,
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 80, 600, 400, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        // The server refuses the focus to a window that is not viewable, so mapping is awaited
        // first. The focus request is then repeated on each try until the server names this window
        // as the holder.
        EXPECT_TRUE(WaitUntil([&] {
            Read();
            return mapped_;
        }));
        EXPECT_TRUE(WaitUntil([&] {
            xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
            return Focus() == window_;
        }));
    }

    ~OtherProgram() { xcb_disconnect(connection_); }

    xcb_window_t Window() const { return window_; }

    xcb_window_t Focus()
    {
        const auto reply =
            Take(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return reply ? reply->focus : 0;
    }

    void Press(xcb_keycode_t key) { Fake(XCB_KEY_PRESS, key); }
    void Release(xcb_keycode_t key) { Fake(XCB_KEY_RELEASE, key); }
    // Modifiers go down before the key and come up after it, so that both its press and its
    // release happen while they are held. One tap with one modifier makes four events.
    void Tap(xcb_keycode_t key, std::initializer_list<xcb_keycode_t> held = {})
    {
        for (auto modifier : held)
            Press(modifier);
        Press(key);
        Release(key);
        for (auto modifier : held)
            Release(modifier);
    }

    void Click(int x, int y)
    {
        // The fake button events carry no position and happen where the pointer is, so the pointer
        // moves first. A detail of 0 makes the coordinates absolute on the root window. The flush
        // in Fake sends this request too.
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x),
                            std::int16_t(y), 0);
        Fake(XCB_BUTTON_PRESS, 1);
        Fake(XCB_BUTTON_RELEASE, 1);
    }

    /// A point of the window, on the screen.
    QPoint Inside()
    {
        // Asked of the server because a window manager may have moved the window. Where it stands
        // as created, at (0, 80), the answer is (100, 180).
        const auto reply = Take(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window_, root_, 100, 100), nullptr));
        return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
    }

    /// Key presses and clicks that reached the window.
    int KeysSeen() { return Read(), keys_; }
    int ClicksSeen() { return Read(), clicks_; }

private:
    void Fake(std::uint8_t type, std::uint8_t detail)
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // xcb buffers requests; without the flush the input could stay in this process while a
        // test waits for its effect.
        xcb_flush(connection_);
    }

    void Read()
    {
        // The round trip brings in the events the server sent before its reply, so the counts are
        // up to date when the loop finds the queue empty.
        xcb_aux_sync();
        while (auto* event = xcb_poll_for_event(connection_)) {
            // The top bit marks events sent by another client and is masked off to leave the plain
            // type.
            switch (event->response_type & 0x7F) {
            case XCB_MAP_NOTIFY: mapped_ = true; break;
            case XCB_KEY_PRESS: ++keys_; break;
            case XCB_BUTTON_PRESS: ++clicks_; break;
            }
            std::free(event);
        }
    }

    void xcb_aux_sync()
    {
        // The focus itself does not matter here; waiting for a reply makes the server work through
        // the earlier requests of this connection.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t window_;
    // These three change only in Read, so a reader has to call it first, as KeysSeen and
    // ClicksSeen do.
    bool mapped_ = false;
    int keys_ = 0;
    int clicks_ = 0;
};

/// The keys and ends that capture reports.
struct Owner {
    std::vector<CapturedKey> Keys;
    int Ends = 0;

    // The default region covers x 800 to 1119 and y 0 to 59. It is copied into the callback, which
    // outlives this call. The other two callbacks point at this Owner, so they must not be called
    // once it is gone.
    bool Start(QRegion region = QRegion(800, 0, 320, 60))
    {
        return KeyboardCapture::Start([region] { return std::optional(region); },
                                      [this](const CapturedKey& key) { Keys.push_back(key); },
                                      [this] { ++Ends; });
    }

    bool WaitForKeys(std::size_t count)
    {
        // More keys than asked for also end the wait; comparing the whole list afterwards is what
        // reveals a surplus.
        return WaitUntil([&] { return Keys.size() >= count; }, Seconds(10));
    }
};

class KeyboardCaptureOnX11 : public testing::Test {
protected:
    void SetUp() override { SetLayout("us"); }
    // Runs even when an assertion ends the test early, so neither a running capture nor a German
    // layout is left to the next test.
    void TearDown() override
    {
        KeyboardCapture::Stop();
        SetLayout("us");
    }
};

} // namespace

TEST_F(KeyboardCaptureOnX11, KeysGoToTheOwnerWhileTheOtherProgramKeepsTheFocus)
{
    OtherProgram other;
    Owner owner;
    ASSERT_TRUE(owner.Start());
    EXPECT_TRUE(KeyboardCapture::IsOn());

    // Together these taps make 4 + 4 + 2 + 2 + 2 = 14 events but only five keys for the owner,
    // because the presses of Shift and Control are not delivered by themselves.
    other.Tap(A, {ShiftLeft});
    other.Tap(A, {ControlLeft});
    other.Tap(Return);
    other.Tap(Backspace);
    other.Tap(Left);
    ASSERT_TRUE(owner.WaitForKeys(5));

    const std::vector<CapturedKey> expected = {
        {65, "A", false, true}, {65, "", true, false},  {13, "", false, false},
        {8, "", false, false},  {37, "", false, false},
    };
    EXPECT_EQ(owner.Keys, expected);
    EXPECT_EQ(KeyboardCapture::KeysTyped(), 5u);
    // Every press and release, the last release included, which may come after the fifth key was delivered.
    EXPECT_TRUE(WaitUntil([] { return KeyboardCapture::KeysReached() >= 14u; }, Seconds(10)))
        << KeyboardCapture::KeysReached();
    EXPECT_EQ(other.Focus(), other.Window());
    EXPECT_EQ(other.KeysSeen(), 0);

    // Capture stopped by its user gives the keyboard back without reporting an end, so Ends stays
    // 0.
    KeyboardCapture::Stop();
    other.Tap(A);
    EXPECT_TRUE(WaitUntil([&] { return other.KeysSeen() == 1; }, Seconds(10)));
    EXPECT_EQ(owner.Keys.size(), 5u);
    EXPECT_EQ(owner.Ends, 0);
}

TEST_F(KeyboardCaptureOnX11, AnOwnerThatThrowsAnythingLosesOnlyThatKey)
{
    const LogCapture log;
    OtherProgram other;
    std::vector<CapturedKey> keys;
    ASSERT_TRUE(KeyboardCapture::Start([] { return std::optional(QRegion(800, 0, 320, 60)); },
                                       [&](const CapturedKey& key) {
                                           keys.push_back(key);
                                           // An int is no std::exception, so there is no message
                                           // to log and the line says "unknown error". The key is
                                           // stored before the throw, which makes the second call
                                           // see a size of 2 and return normally.
                                           if (keys.size() == 1)
                                               throw 1;
                                       },
                                       [] {}));
    other.Tap(A);
    other.Tap(Return);
    ASSERT_TRUE(WaitUntil([&] { return keys.size() == 2; }, Seconds(10)));
    EXPECT_TRUE(KeyboardCapture::IsOn());
    EXPECT_TRUE(log.Contains("keyboard capture: key failed: unknown error"));
}

TEST_F(KeyboardCaptureOnX11, AGermanLayoutTypesGermanLetters)
{
    OtherProgram other;
    Owner owner;
    ASSERT_TRUE(owner.Start());
    // Switched while capture is on: the new layout holds from the next key.
    SetLayout("de");

    other.Tap(ZOnEnglish);
    other.Tap(ZOnEnglish, {ShiftLeft});
    other.Tap(UDiaeresis);
    other.Tap(Ss);
    other.Tap(Q, {AltGr});
    ASSERT_TRUE(owner.WaitForKeys(5));

    // The virtual key follows the letter: the key that types z on the English layout gives 89, the
    // code of Y. AltGr with Q is reported as plain text, with Control false.
    const std::vector<CapturedKey> expected = {
        {89, "y", false, false},
        {89, "Y", false, true},
        {186, QString::fromUtf8("ü"), false, false},
        {219, QString::fromUtf8("ß"), false, false},
        {81, "@", false, false},
    };
    EXPECT_EQ(owner.Keys, expected);
}

TEST_F(KeyboardCaptureOnX11, AClickOutsideTheRegionEndsCaptureAndReachesTheProgram)
{
    OtherProgram other;
    Owner owner;
    ASSERT_TRUE(owner.Start());

    other.Click(900, 30);
    // The key is sent behind the click, so its arrival shows that the click was handled and did
    // not end capture.
    other.Tap(A);
    ASSERT_TRUE(owner.WaitForKeys(1));
    EXPECT_TRUE(KeyboardCapture::IsOn());
    // Only the difference counts from here on, whether or not the first click reached this window.
    const int clicks = other.ClicksSeen();

    // Within the overlay window's band across the display, but beside its shape: the other program's window.
    const QPoint inside = other.Inside();
    ASSERT_LT(inside.y(), 496);
    other.Click(inside.x(), inside.y());
    ASSERT_TRUE(WaitUntil([&] { return !KeyboardCapture::IsOn(); }, Seconds(10)));
    EXPECT_EQ(owner.Ends, 1);
    EXPECT_TRUE(WaitUntil([&] { return other.ClicksSeen() == clicks + 1; }, Seconds(10)));
}

TEST_F(KeyboardCaptureOnX11, AltTabEndsCaptureOnce)
{
    OtherProgram other;
    Owner owner;
    ASSERT_TRUE(owner.Start());

    other.Tap(Tab, {AltLeft});
    ASSERT_TRUE(WaitUntil([&] { return !KeyboardCapture::IsOn(); }, Seconds(10)));
    // Gives a second end report the chance to arrive before the count is checked.
    RunPendingEvents();
    EXPECT_EQ(owner.Ends, 1);
    EXPECT_TRUE(owner.Keys.empty());

    // Capture can start again after it has ended. Ends adds up over both runs, hence the 2 below.
    ASSERT_TRUE(owner.Start());
    other.Tap(Escape, {ControlLeft});
    ASSERT_TRUE(WaitUntil([&] { return !KeyboardCapture::IsOn(); }, Seconds(10)));
    EXPECT_EQ(owner.Ends, 2);
}

TEST_F(KeyboardCaptureOnX11, AKeyboardHeldByAnotherProgramLeavesCaptureOff)
{
    xcb_connection_t* holder = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder)).data->root;
    // The server grants the keyboard to one client at a time. The grab lasts until this connection
    // closes, and the status 1 in the expected log line is the answer "already grabbed".
    const auto grab = Take(xcb_grab_keyboard_reply(
        holder, xcb_grab_keyboard(holder, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);

    QStringList lines;
    Log::Listen([&](const QString& line) { lines << line; });
    Owner owner;
    EXPECT_FALSE(owner.Start());
    // The listener refers to the local list and has to go before that list does.
    Log::Listen(nullptr);
    EXPECT_FALSE(KeyboardCapture::IsOn());
    EXPECT_TRUE(lines.contains("keyboard capture: hook failed (keyboard grab refused: 1)")) << lines.join('\n');
    xcb_disconnect(holder);
}
