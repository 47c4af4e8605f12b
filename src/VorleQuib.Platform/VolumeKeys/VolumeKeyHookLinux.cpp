// The three volume keys grabbed on the root window over a connection of the hook thread's own. A grab cannot
// pass a key on, so the keys are grabbed only while they may be taken; a press that the handler refuses is
// released and sent again through XTest for whoever listens. Whether they may be taken changes when an overlay
// window is shown or hidden: the thread follows the watched windows' map events on its own connection and
// otherwise sleeps until something arrives.

#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/VolumeKeys/HookThread.h"
#include "VorleQuib.Platform/X11/Connection.h"
#include "VorleQuib.Platform/X11/KeyboardMap.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace VorleQuib {
namespace {

/// How often the hook tries again for keys that it may take but does not hold: held by another program, or
/// let go to pass a press on.
constexpr int RetryMilliseconds = 250;
/// How long after a watched window was shown or hidden the hook keeps asking at that pace: a window manager
/// maps the frame around a window a moment after the window itself, and only then is it visible.
constexpr std::chrono::seconds SettleTime{2};

constexpr std::pair<xcb_keysym_t, std::uint32_t> VolumeSymbols[] = {
    {0x1008FF12, 0xAD}, // XF86AudioMute
    {0x1008FF11, 0xAE}, // XF86AudioLowerVolume
    {0x1008FF13, 0xAF}, // XF86AudioRaiseVolume
};

struct Shared {
    VolumeKeyHook::Handler Handler;
    VolumeKeyHook::MayTake MayTake;
    std::atomic<bool> Hooked{false};
    std::atomic<bool> Quit{false};
    /// Written for Quit and for a new list of windows.
    int Wake = -1;
    std::mutex Lock;
    /// The windows to watch, when changed since the thread last took them; under Lock.
    std::optional<std::vector<std::uintptr_t>> Windows;

    ~Shared()
    {
        if (Wake >= 0)
            close(Wake);
    }
};

class Grabber {
public:
    Grabber(xcb_connection_t* connection, Shared& shared)
        : connection_(connection), shared_(shared),
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root),
          isShown_(
              [connection](std::uintptr_t window) { return X11::IsViewable(connection, xcb_window_t(window)); })
    {
    }

    /// Asks over the thread's own connection.
    const VolumeKeyHook::IsShown& IsShown() const { return isShown_; }

    /// False when the keyboard's map cannot be read.
    bool ReadKeys()
    {
        const auto map = X11::KeyboardMap::Read(connection_);
        if (!map)
            return false;
        std::map<xcb_keycode_t, std::uint32_t> codes;
        for (const auto& [symbol, virtualKey] : VolumeSymbols) {
            if (const auto code = map->CodeOf(symbol))
                codes[*code] = virtualKey;
        }
        // The server announces a new map also when input comes from another device with the same keys.
        if (codes != codes_) {
            Release();
            codes_ = std::move(codes);
        }
        return true;
    }

    void Follow(bool mayTake)
    {
        wanted_ = mayTake;
        if (mayTake)
            Grab();
        else
            Release();
    }

    /// Keys that may be taken are not all held.
    bool WantsRetry() const { return wanted_ && grabbed_.size() < codes_.size(); }

    /// Follows the map events of `windows` from now on, and no longer those of the earlier ones.
    void Watch(const std::vector<std::uintptr_t>& windows)
    {
        std::set<xcb_window_t> next;
        for (const std::uintptr_t window : windows)
            if (window != 0)
                next.insert(xcb_window_t(window));
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        for (const xcb_window_t window : watched_)
            if (!next.contains(window))
                xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &none);
        // Checked, so that the server has the selection before anyone is asked; a window that is gone refuses.
        const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        for (const xcb_window_t window : next)
            if (!watched_.contains(window))
                free(xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                        connection_, window, XCB_CW_EVENT_MASK, &structure)));
        watched_ = std::move(next);
    }

    /// True for an event that may change whether the keys may be taken: a watched window shown, hidden, moved
    /// into another parent or destroyed.
    bool Handle(const xcb_generic_event_t& event)
    {
        const auto type = event.response_type & 0x7F;
        switch (type) {
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY: return true;
        case XCB_DESTROY_NOTIFY:
            watched_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            return true;
        case XCB_MAPPING_NOTIFY: ReadKeys(); return false;
        default: break;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        const auto found = codes_.find(key.detail);
        if (found == codes_.end())
            return false;
        const HookedKey hooked{
            .VirtualKey = found->second,
            .Message = type == XCB_KEY_PRESS ? HookedKey::Kind::Down : HookedKey::Kind::Up,
            .Injected = false,
            .Fine = (key.state & XCB_MOD_MASK_SHIFT) && (key.state & XCB_MOD_MASK_1),
        };
        bool taken = false;
        try {
            taken = shared_.Handler(hooked, isShown_);
        } catch (const std::exception& error) {
            Log::Info("hud: volume key failed: {0}", error.what());
        }
        if (!taken && hooked.Message == HookedKey::Kind::Down)
            PassOn(key.detail);
        return false;
    }

    void Release()
    {
        if (grabbed_.empty())
            return;
        for (const xcb_keycode_t code : grabbed_)
            xcb_ungrab_key(connection_, code, root_, XCB_MOD_MASK_ANY);
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        grabbed_.clear();
    }

private:
    /// Takes each key not yet held; one that another client holds is tried again after a while.
    void Grab()
    {
        bool refused = false;
        for (const auto& entry : codes_) {
            if (grabbed_.contains(entry.first))
                continue;
            const auto cookie = xcb_grab_key_checked(connection_, 1, root_, XCB_MOD_MASK_ANY, entry.first,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                refused = true;
                free(error);
            } else {
                grabbed_.insert(entry.first);
            }
        }
        if (refused && !refusalLogged_) {
            Log::Info("hud: volume keys held by another program");
            refusalLogged_ = true;
        }
    }

    void PassOn(xcb_keycode_t code)
    {
        Release();
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    Shared& shared_;
    xcb_window_t root_;
    VolumeKeyHook::IsShown isShown_;
    std::map<xcb_keycode_t, std::uint32_t> codes_;
    std::set<xcb_keycode_t> grabbed_;
    std::set<xcb_window_t> watched_;
    bool wanted_ = false;
    bool refusalLogged_ = false;
};

void RunHook(const std::shared_ptr<Shared>& shared, const std::function<void()>& ready)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        Log::Info("hud: keyboard hook failed: no display");
        xcb_disconnect(connection);
        ready();
        return;
    }
    Grabber grabber(connection, *shared);
    if (!grabber.ReadKeys()) {
        Log::Info("hud: keyboard hook failed: the keyboard map cannot be read");
        xcb_disconnect(connection);
        ready();
        return;
    }
    shared->Hooked = true;
    ready();
    using Clock = std::chrono::steady_clock;
    // The overlay's windows may still be on their way to the screen.
    Clock::time_point settled = Clock::now() + SettleTime;
    pollfd waits[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {shared->Wake, POLLIN, 0}};
    while (!shared->Quit) {
        std::optional<std::vector<std::uintptr_t>> windows;
        {
            const std::lock_guard guard(shared->Lock);
            windows.swap(shared->Windows);
        }
        if (windows) {
            // Heard before the question below, so that no change between the two is missed.
            grabber.Watch(*windows);
            settled = Clock::now() + SettleTime;
        }
        grabber.Follow(shared->MayTake && shared->MayTake(grabber.IsShown()));
        xcb_flush(connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if (grabber.Handle(*event))
                settled = Clock::now() + SettleTime;
            free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
        // Asleep with no time-out while nothing is on its way: the next event or list wakes the thread.
        const bool settling = Clock::now() < settled;
        const int timeout = settling || grabber.WantsRetry() ? RetryMilliseconds : -1;
        waits[0].revents = waits[1].revents = 0;
        if (poll(waits, 2, timeout) < 0 && errno != EINTR)
            break;
        if (waits[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(shared->Wake, &count, sizeof count);
        }
    }
    grabber.Release();
    xcb_disconnect(connection);
    shared->Hooked = false;
}

class LinuxVolumeKeyHook final : public VolumeKeyHook {
public:
    LinuxVolumeKeyHook(Handler handler, MayTake mayTake)
    {
        shared_->Handler = std::move(handler);
        shared_->MayTake = std::move(mayTake);
        shared_->Wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::make_unique<HookThread>(
            "VorleQuib volume keys",
            [shared = shared_](const std::function<void()>& ready) { RunHook(shared, ready); });
        thread_->WaitReady(2s);
    }

    ~LinuxVolumeKeyHook() override
    {
        shared_->Quit = true;
        WakeThread();
        thread_->Join(1s);
    }

    bool IsHooked() const override { return shared_->Hooked; }
    bool HasEnded() const override { return thread_->HasEnded(); }

    void Watch(std::vector<std::uintptr_t> windows) override
    {
        {
            const std::lock_guard guard(shared_->Lock);
            shared_->Windows = std::move(windows);
        }
        WakeThread();
    }

private:
    void WakeThread()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(shared_->Wake, &one, sizeof one);
    }

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<HookThread> thread_;
};

} // namespace

std::unique_ptr<VolumeKeyHook> VolumeKeyHook::Start(Handler handler, MayTake mayTake)
{
    return std::make_unique<LinuxVolumeKeyHook>(std::move(handler), std::move(mayTake));
}

} // namespace VorleQuib
