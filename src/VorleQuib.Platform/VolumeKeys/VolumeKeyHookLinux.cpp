// The three volume keys grabbed on the root window over a connection of the hook thread's own. A grab cannot
// pass a key on, so the keys are grabbed only while they may be taken; a press that the handler refuses is
// released and sent again through XTest for whoever listens.

#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/VolumeKeys/HookThread.h"
#include "VorleQuib.Platform/X11/KeyboardMap.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <set>

namespace VorleQuib {
namespace {

/// How often the hook asks whether it may take the keys while nothing happens.
constexpr int PollMilliseconds = 250;

constexpr std::pair<xcb_keysym_t, std::uint32_t> VolumeSymbols[] = {
    {0x1008FF12, 0xAD}, // XF86AudioMute
    {0x1008FF11, 0xAE}, // XF86AudioLowerVolume
    {0x1008FF13, 0xAF}, // XF86AudioRaiseVolume
};

struct Shared {
    VolumeKeyHook::Handler Handler;
    VolumeKeyHook::MayTake MayTake;
    std::atomic<bool> Hooked{false};
    int Wake = -1;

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
          root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    {
    }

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
        if (mayTake)
            Grab();
        else
            Release();
    }

    void Handle(const xcb_generic_event_t& event)
    {
        const auto type = event.response_type & 0x7F;
        if (type == XCB_MAPPING_NOTIFY) {
            ReadKeys();
            return;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return;
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        const auto found = codes_.find(key.detail);
        if (found == codes_.end())
            return;
        const HookedKey hooked{
            .VirtualKey = found->second,
            .Message = type == XCB_KEY_PRESS ? HookedKey::Kind::Down : HookedKey::Kind::Up,
            .Injected = false,
            .Fine = (key.state & XCB_MOD_MASK_SHIFT) && (key.state & XCB_MOD_MASK_1),
        };
        bool taken = false;
        try {
            taken = shared_.Handler(hooked);
        } catch (const std::exception& error) {
            Log::Info("hud: volume key failed: {0}", error.what());
        }
        if (!taken && hooked.Message == HookedKey::Kind::Down)
            PassOn(key.detail);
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
    /// Takes each key not yet held; one that another client holds is tried again on the next round.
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
    std::map<xcb_keycode_t, std::uint32_t> codes_;
    std::set<xcb_keycode_t> grabbed_;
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
    pollfd waits[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {shared->Wake, POLLIN, 0}};
    for (;;) {
        grabber.Follow(shared->MayTake && shared->MayTake());
        xcb_flush(connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            grabber.Handle(*event);
            free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
        waits[0].revents = waits[1].revents = 0;
        if (poll(waits, 2, PollMilliseconds) < 0 && errno != EINTR)
            break;
        if (waits[1].revents & POLLIN)
            break;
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
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(shared_->Wake, &one, sizeof one);
        thread_->Join(1s);
    }

    bool IsHooked() const override { return shared_->Hooked; }
    bool HasEnded() const override { return thread_->HasEnded(); }

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<HookThread> thread_;
};

} // namespace

std::unique_ptr<VolumeKeyHook> VolumeKeyHook::Start(Handler handler, MayTake mayTake)
{
    return std::make_unique<LinuxVolumeKeyHook>(std::move(handler), std::move(mayTake));
}

} // namespace VorleQuib
