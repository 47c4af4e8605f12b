#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include "support/Support.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <mutex>

using namespace VorleQuib;

namespace {

// Xvfb's default map: Shift 50, Alt 64, mute 121, volume down 122, volume up 123.
constexpr xcb_keycode_t Shift = 50, Alt = 64, Mute = 121, Down = 122, Up = 123;

/// Presses the keys in order through XTest and releases them in reverse, as a hand does.
void Key(std::initializer_list<xcb_keycode_t> keys)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    for (const xcb_keycode_t key : keys)
        xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

/// Whether another client could take the raise-volume key now, which it cannot while the hook holds it.
bool OthersMayGrabRaiseVolume()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_ANY, Up, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    const bool free = !error;
    std::free(error);
    xcb_disconnect(connection);
    return free;
}

struct Seen {
    std::mutex Lock;
    std::vector<HookedKey> Keys;

    std::size_t Count()
    {
        const std::lock_guard guard(Lock);
        return Keys.size();
    }
};

} // namespace

TEST(VolumeKeyHook, TakesTheVolumeKeysOnlyWhileItMay)
{
    Seen seen;
    std::atomic<bool> mayTake = true;
    auto hook = VolumeKeyHook::Start(
        [&](const HookedKey& key) {
            const std::lock_guard guard(seen.Lock);
            seen.Keys.push_back(key);
            return true;
        },
        [&] { return mayTake.load(); });
    ASSERT_TRUE(hook->IsHooked());
    ASSERT_TRUE(WaitUntil([] { return !OthersMayGrabRaiseVolume(); }));

    Key({Up});
    ASSERT_TRUE(WaitUntil([&] { return seen.Count() == 2; }, 3s)) << seen.Count();
    Key({Mute});
    ASSERT_TRUE(WaitUntil([&] { return seen.Count() == 4; }, 3s)) << seen.Count();
    Key({Shift, Alt, Down});
    ASSERT_TRUE(WaitUntil([&] { return seen.Count() == 6; }, 3s)) << seen.Count();
    {
        const std::lock_guard guard(seen.Lock);
        EXPECT_EQ(seen.Keys[0].VirtualKey, 0xAFu);
        EXPECT_EQ(seen.Keys[0].Message, HookedKey::Kind::Down);
        EXPECT_EQ(seen.Keys[1].Message, HookedKey::Kind::Up);
        EXPECT_FALSE(seen.Keys[0].Fine);
        EXPECT_EQ(seen.Keys[2].VirtualKey, 0xADu);
        EXPECT_FALSE(seen.Keys[2].Injected);
        EXPECT_EQ(seen.Keys[4].VirtualKey, 0xAEu);
        EXPECT_TRUE(seen.Keys[4].Fine);
    }

    // While no overlay shows, the keys are the desktop's.
    mayTake = false;
    ASSERT_TRUE(WaitUntil([] { return OthersMayGrabRaiseVolume(); }));
    Key({Up});
    mayTake = true;
    ASSERT_TRUE(WaitUntil([] { return !OthersMayGrabRaiseVolume(); }));
    EXPECT_EQ(seen.Count(), 6u);

    const Stopwatch ending;
    hook.reset();
    EXPECT_LT(ending.Elapsed(), 1s);
    EXPECT_TRUE(OthersMayGrabRaiseVolume()) << "the keys go back at once";
}

TEST(VolumeKeyHook, SendsARefusedPressOnForTheDesktop)
{
    std::atomic<int> presses = 0;
    auto hook = VolumeKeyHook::Start(
        [&](const HookedKey& key) {
            if (key.Message == HookedKey::Kind::Down)
                ++presses;
            return false;
        },
        [] { return true; });
    ASSERT_TRUE(WaitUntil([] { return !OthersMayGrabRaiseVolume(); }));
    Key({Up});
    ASSERT_TRUE(WaitUntil([&] { return presses == 1; }));
    // The press went on through the server, and the hook takes the keys again afterwards.
    ASSERT_TRUE(WaitUntil([] { return !OthersMayGrabRaiseVolume(); }));
    EXPECT_EQ(presses, 1) << "the press sent on is not caught again";
}
