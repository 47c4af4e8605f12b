#include "VorleQuib.Platform/Hotkeys/GlobalHotkeys.h"
#include "VorleQuib.Platform/X11/Connection.h"

#include "support/Support.h"

#include <QProcess>

namespace VorleQuib {
namespace {

constexpr std::uint32_t NoRepeat = 0x4000;
constexpr std::uint32_t Alt = 1;
constexpr std::uint32_t Ctrl = 2;
constexpr std::uint32_t Shift = 4;

void Type(const QStringList& keys)
{
    ASSERT_EQ(QProcess::execute("xdotool", QStringList{"key", "--delay", "20"} + keys), 0);
}

/// The key code that makes `symbol` without Shift.
xcb_keycode_t CodeOf(X11::Connection& connection, xcb_keysym_t symbol)
{
    xcb_connection_t* c = connection.Native();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto mapping = X11::TakeReply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        if (symbols[(code - setup->min_keycode) * mapping->keysyms_per_keycode] == symbol)
            return xcb_keycode_t(code);
    }
    return 0;
}

struct Presses {
    std::vector<int> Ids;
    GlobalHotkeys::PressHandler Handler()
    {
        return [this](int id) { Ids.push_back(id); };
    }
};

} // namespace

TEST(GlobalHotkeysLinux, DeliversPressesOfGrabbedChordsOnTheUiThread)
{
    Presses presses;
    const std::thread::id ui = std::this_thread::get_id();
    bool onUiThread = true;
    const auto hotkeys = GlobalHotkeys::Create([&](int id) {
        onUiThread = onUiThread && std::this_thread::get_id() == ui;
        presses.Ids.push_back(id);
    });
    ASSERT_EQ(hotkeys->Register(1, NoRepeat | Ctrl | Shift, '1'), 0);
    ASSERT_EQ(hotkeys->Register(5, NoRepeat | Alt | Shift, 118), 0); // F7

    Type({"ctrl+shift+1"});
    ASSERT_TRUE(WaitUntil([&] { return presses.Ids.size() == 1; }));
    // With Num Lock or Caps Lock on, and for a function key.
    Type({"Num_Lock", "ctrl+shift+1", "Num_Lock", "Caps_Lock", "alt+shift+F7", "Caps_Lock"});
    ASSERT_TRUE(WaitUntil([&] { return presses.Ids.size() == 3; })) << testing::PrintToString(presses.Ids);
    // Other modifiers, or none, are another chord.
    Type({"ctrl+alt+shift+1", "ctrl+1", "1", "ctrl+shift+2", "ctrl+shift+1"});
    ASSERT_TRUE(WaitUntil([&] { return presses.Ids.size() >= 4; }));
    RunPendingEvents();
    EXPECT_EQ(presses.Ids, (std::vector{1, 1, 5, 1}));
    EXPECT_TRUE(onUiThread);

    // Held past the keyboard's repeat delay, the chord still counts once; F7 marks the end.
    presses.Ids.clear();
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "ctrl+shift+1", "sleep", "1.2", "keyup", "ctrl+shift+1",
                                            "key", "alt+shift+F7"}),
              0);
    ASSERT_TRUE(WaitUntil([&] { return !presses.Ids.empty() && presses.Ids.back() == 5; }));
    EXPECT_EQ(presses.Ids, (std::vector{1, 5}));

    EXPECT_EQ(hotkeys->Unregister(1), 0);
    EXPECT_EQ(hotkeys->Unregister(1), 1);
    presses.Ids.clear();
    Type({"ctrl+shift+1", "alt+shift+F7"});
    ASSERT_TRUE(WaitUntil([&] { return !presses.Ids.empty(); }));
    RunPendingEvents();
    EXPECT_EQ(presses.Ids, std::vector{5});
}

TEST(GlobalHotkeysLinux, RefusesAChordThatIsTakenAsAlreadyRegistered)
{
    Presses presses;
    const auto hotkeys = GlobalHotkeys::Create(presses.Handler());

    // Another program holds Ctrl + Alt + K, but only for when Num Lock is on.
    const auto other = X11::Connection::Open(QString());
    ASSERT_NE(other, nullptr);
    const xcb_keycode_t k = CodeOf(*other, 'k');
    ASSERT_NE(k, 0);
    const auto grab = [&](std::uint16_t modifiers) {
        return X11::TakeReply(xcb_request_check(
                   other->Native(), xcb_grab_key_checked(other->Native(), 0, other->Root(), modifiers, k,
                                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))) == nullptr;
    };
    const std::uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    ASSERT_TRUE(grab(ctrlAlt | XCB_MOD_MASK_2));
    EXPECT_EQ(hotkeys->Register(2, NoRepeat | Ctrl | Alt, 'K'), GlobalHotkeys::AlreadyRegistered);
    // What was granted before the refusal went back.
    EXPECT_TRUE(grab(ctrlAlt));

    // This program's own chords and ids count as taken too.
    ASSERT_EQ(hotkeys->Register(3, NoRepeat | Ctrl | Shift, 'J'), 0);
    EXPECT_EQ(hotkeys->Register(4, NoRepeat | Ctrl | Shift, 'J'), GlobalHotkeys::AlreadyRegistered);
    EXPECT_EQ(hotkeys->Register(3, NoRepeat | Alt | Shift, 'J'), GlobalHotkeys::AlreadyRegistered);
    // Once the other program lets go, the chord is free.
    xcb_ungrab_key(other->Native(), k, other->Root(), XCB_MOD_MASK_ANY);
    other->Flush();
    EXPECT_EQ(hotkeys->Register(2, NoRepeat | Ctrl | Alt, 'K'), 0);
    Type({"ctrl+alt+k"});
    ASSERT_TRUE(WaitUntil([&] { return !presses.Ids.empty(); }));
    EXPECT_EQ(presses.Ids, std::vector{2});
}

TEST(GlobalHotkeysLinux, ReleasesItsGrabsWhenItEnds)
{
    Presses presses;
    auto first = GlobalHotkeys::Create(presses.Handler());
    ASSERT_EQ(first->Register(1, NoRepeat | Ctrl | Shift, 'Q'), 0);
    first.reset();
    // A round trip, so that the server has done what the shared connection sent.
    xcb_connection_t* shared = X11::Connection::Get()->Native();
    X11::TakeReply(xcb_get_input_focus_reply(shared, xcb_get_input_focus(shared), nullptr));

    // Another client may take it now.
    const auto other = X11::Connection::Open(QString());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(
        X11::TakeReply(xcb_request_check(
            other->Native(),
            xcb_grab_key_checked(other->Native(), 0, other->Root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                 CodeOf(*other, 'q'), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))),
        nullptr);
}

} // namespace VorleQuib

namespace VorleQuib {

TEST(GlobalHotkeysLinux, FollowsItsKeysToANewLayout)
{
    Presses presses;
    const auto hotkeys = GlobalHotkeys::Create(presses.Handler());
    ASSERT_EQ(QProcess::execute("setxkbmap", {"us"}), 0);
    ASSERT_EQ(hotkeys->Register(1, NoRepeat | Ctrl | Shift, 'Z'), 0);
    ASSERT_EQ(hotkeys->Register(5, NoRepeat | Alt | Shift, 118), 0); // F7 marks the end of what was typed

    // Z and Y trade places on a German keyboard.
    ASSERT_EQ(QProcess::execute("setxkbmap", {"de"}), 0);
    RunPendingEvents();
    Type({"ctrl+shift+y", "alt+shift+F7"});
    ASSERT_TRUE(WaitUntil([&] { return !presses.Ids.empty(); }));
    Type({"ctrl+shift+z"});
    ASSERT_TRUE(WaitUntil([&] { return presses.Ids.size() == 2; }));
    ASSERT_EQ(QProcess::execute("setxkbmap", {"us"}), 0);
    EXPECT_EQ(presses.Ids, (std::vector{5, 1}));
}

} // namespace VorleQuib
