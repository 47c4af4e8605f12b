#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace VorleQuib {

/// One event of a volume key as the hook sees it, in Windows' virtual-key codes on both systems (0xAD mute,
/// 0xAE down, 0xAF up).
struct HookedKey {
    enum class Kind { Down, Up, Other };

    std::uint32_t VirtualKey = 0;
    Kind Message = Kind::Other;
    /// Sent by a program rather than typed; X11 cannot tell, so there it is never set.
    bool Injected = false;
    /// Shift and Alt are both held.
    bool Fine = false;
};

/// Catches the volume keys on a thread of its own, "VorleQuib volume keys", before the system acts on them. On
/// Windows a low-level keyboard hook; on X11 a grab of the three keys, held only while `mayTake` says so,
/// because a grab cannot hand a key on. There `mayTake` is asked again when one of the watched windows is shown
/// or hidden, and not while nothing happens.
class VolumeKeyHook {
public:
    /// Whether a window, as Desktop::WindowHandle names it, exists and is shown, asked on the hook's thread. On
    /// X11 it asks over the hook's own connection, since the program's shared one is the UI thread's.
    using IsShown = std::function<bool(std::uintptr_t window)>;
    /// Called on the hook's thread with every event of a volume key; true keeps it from the system.
    using Handler = std::function<bool(const HookedKey& key, const IsShown& isShown)>;
    /// Called on the hook's thread: whether the keys may be taken now.
    using MayTake = std::function<bool(const IsShown& isShown)>;

    /// Starts the thread and waits up to 2 s for its hook. A hook that could not be installed is logged ("hud:
    /// keyboard hook failed: " and the error) and leaves the thread ended.
    static std::unique_ptr<VolumeKeyHook> Start(Handler handler, MayTake mayTake);

    /// Ends the thread, waiting for it up to 1 s; the keys go back to the system at once.
    virtual ~VolumeKeyHook() = default;

    /// The keys reach the handler.
    virtual bool IsHooked() const = 0;
    /// The thread has ended, as it does when its hook failed.
    virtual bool HasEnded() const = 0;
    /// The windows, as Desktop::WindowHandle names them, whose showing and hiding can change what `mayTake`
    /// says; replaces the earlier list.
    virtual void Watch(std::vector<std::uintptr_t> windows) = 0;
};

} // namespace VorleQuib
