#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

/// Keys typed through XTest, as a hand types them, and a window whose showing decides whether the volume keys
/// may be taken. Linux only.
namespace VorleQuib::XTestKeys {

// Xvfb's default map.
inline constexpr xcb_keycode_t Shift = 50, Alt = 64, Mute = 121, VolumeDown = 122, VolumeUp = 123;

/// Presses the keys in order and releases them in reverse, then waits until the server has them.
inline void Type(std::initializer_list<xcb_keycode_t> keys)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    for (const xcb_keycode_t key : keys)
        xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

/// Whether another client could take the key now, which it cannot while something holds it.
inline bool IsFree(xcb_keycode_t key)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_ANY, key, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    const bool free = !error;
    std::free(error);
    xcb_disconnect(connection);
    return free;
}

/// A window of a connection of its own, standing in for an overlay window.
class StandInWindow {
public:
    StandInWindow() : connection_(xcb_connect(nullptr, nullptr)), window_(xcb_generate_id(connection_))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_flush(connection_);
    }
    ~StandInWindow() { xcb_disconnect(connection_); }
    StandInWindow(const StandInWindow&) = delete;
    StandInWindow& operator=(const StandInWindow&) = delete;

    std::uintptr_t Handle() const { return window_; }

    void Show(bool shown)
    {
        if (shown)
            xcb_map_window(connection_, window_);
        else
            xcb_unmap_window(connection_, window_);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_;
};

} // namespace VorleQuib::XTestKeys
