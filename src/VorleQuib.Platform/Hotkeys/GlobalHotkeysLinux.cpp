#include "VorleQuib.Platform/Hotkeys/GlobalHotkeys.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/X11/Connection.h"
#include "VorleQuib.Platform/X11/KeyboardMap.h"

#include <QObject>

#include <map>
#include <set>
#include <vector>

namespace VorleQuib {
namespace {

constexpr std::uint8_t BadAccess = 10;
constexpr std::uint32_t ModifierBits = 0xff;

/// Hotkeys as passive key grabs on the root window, over the shared connection. A grab that another client
/// holds is refused by the server, which the program reports as Windows does.
class KeyGrabs final : public QObject, public GlobalHotkeys {
public:
    explicit KeyGrabs(PressHandler pressed) : pressed_(std::move(pressed)), connection_(X11::Connection::Get())
    {
        if (connection_)
            connection_->Listen(*this, [this](const xcb_generic_event_t& event) { OnEvent(event); });
    }

    ~KeyGrabs() override
    {
        if (!Usable())
            return;
        for (const auto& [id, grab] : grabs_)
            Ungrab(grab);
        connection_->Flush();
    }

    int Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override
    {
        if (!Usable())
            return NotServed;
        const std::optional<X11::KeyboardMap> keyboard = X11::KeyboardMap::Read(connection_->Native());
        if (!keyboard)
            return NotServed;
        const std::optional<Grab> grab = GrabOf(*keyboard, modifiers, virtualKey);
        if (!grab) {
            Log::Info("hotkeys: key {0} is not on this keyboard", virtualKey);
            return 1;
        }
        // The server lets a client grab the same keys twice; the system this stands in for does not.
        if (grabs_.contains(id))
            return AlreadyRegistered;
        for (const auto& [otherId, other] : grabs_) {
            if (other.Code == grab->Code && other.Modifiers == grab->Modifiers)
                return AlreadyRegistered;
        }
        if (const int result = Take(*grab); result != 0)
            return result;
        grabs_.emplace(id, *grab);
        return 0;
    }

    int Unregister(int id) override
    {
        if (!Usable())
            return NotServed;
        const auto found = grabs_.find(id);
        if (found == grabs_.end())
            return 1;
        Ungrab(found->second);
        connection_->Flush();
        grabs_.erase(found);
        return 0;
    }

    void OnLost(std::function<void(int id)> lost) override { lost_ = std::move(lost); }

private:
    struct Grab {
        xcb_keycode_t Code = 0;
        std::uint16_t Modifiers = 0;
        /// Caps Lock and Num Lock: the chord works whether they are on or off.
        std::uint16_t Locks = 0;
        bool NoRepeat = false;
        /// As registered, for when the keyboard's mapping changes.
        std::uint32_t Flags = 0;
        std::uint32_t VirtualKey = 0;
    };

    static std::optional<Grab> GrabOf(const X11::KeyboardMap& keyboard, std::uint32_t flags,
                                      std::uint32_t virtualKey)
    {
        const std::optional<xcb_keysym_t> symbol = X11::KeyboardMap::SymbolOf(virtualKey);
        const std::optional<xcb_keycode_t> code = symbol ? keyboard.CodeOf(*symbol) : std::nullopt;
        if (!code)
            return std::nullopt;
        return Grab{*code,
                    keyboard.MaskOf(flags),
                    std::uint16_t(XCB_MOD_MASK_LOCK | keyboard.NumLock),
                    (flags & 0x4000) != 0,
                    flags,
                    virtualKey};
    }

    /// 0, or the error of the first variant that the server refused; then none of them stays grabbed.
    int Take(const Grab& grab)
    {
        xcb_connection_t* c = connection_->Native();
        std::vector<xcb_void_cookie_t> cookies;
        for (const std::uint16_t locks : LockVariants(grab))
            cookies.push_back(xcb_grab_key_checked(c, 0, connection_->Root(), grab.Modifiers | locks, grab.Code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        int result = 0;
        for (const xcb_void_cookie_t cookie : cookies) {
            if (const auto error = X11::TakeReply(xcb_request_check(c, cookie)); error && result == 0)
                result =
                    error->error_code == BadAccess ? AlreadyRegistered : std::max<int>(error->error_code, 1);
        }
        if (result != 0) {
            Ungrab(grab);
            connection_->Flush();
        }
        return result;
    }

    /// A new layout can put the keys elsewhere: each chord follows its key.
    void Regrab()
    {
        const std::optional<X11::KeyboardMap> keyboard = X11::KeyboardMap::Read(connection_->Native());
        if (!keyboard)
            return;
        std::vector<int> lost;
        for (auto grab = grabs_.begin(); grab != grabs_.end();) {
            const std::optional<Grab> moved = GrabOf(*keyboard, grab->second.Flags, grab->second.VirtualKey);
            if (moved && moved->Code == grab->second.Code && moved->Modifiers == grab->second.Modifiers) {
                ++grab;
                continue;
            }
            Ungrab(grab->second);
            const int result = moved ? Take(*moved) : 1;
            if (result == 0) {
                grab->second = *moved;
                ++grab;
                continue;
            }
            Log::Info("hotkeys: {0} lost its key when the keyboard changed, error {1}", grab->first, result);
            lost.push_back(grab->first);
            grab = grabs_.erase(grab);
        }
        connection_->Flush();
        for (const int id : lost) {
            if (lost_)
                lost_(id);
        }
    }

    bool Usable() const { return connection_ && !connection_->IsBroken(); }

    static std::set<std::uint16_t> LockVariants(const Grab& grab)
    {
        std::set<std::uint16_t> variants;
        for (std::uint16_t locks = grab.Locks;; locks = (locks - 1) & grab.Locks) {
            variants.insert(locks);
            if (locks == 0)
                break;
        }
        return variants;
    }

    void Ungrab(const Grab& grab)
    {
        for (const std::uint16_t locks : LockVariants(grab))
            xcb_ungrab_key(connection_->Native(), grab.Code, connection_->Root(), grab.Modifiers | locks);
    }

    void OnEvent(const xcb_generic_event_t& event)
    {
        const std::uint8_t type = event.response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            const auto& mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
            if (mapping.request != XCB_MAPPING_POINTER)
                Regrab();
            return;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return;
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        // The grabs report every key to the root window; other windows' keys are their owners' business.
        if (key.event != connection_->Root())
            return;
        if (type == XCB_KEY_RELEASE) {
            held_.erase(key.detail);
            lastRelease_ = {key.detail, key.time};
            return;
        }
        // A key held down repeats as presses, each right after a release with the same time unless the server
        // is told to leave the releases out.
        const bool repeats =
            held_.contains(key.detail) || (lastRelease_.Code == key.detail && lastRelease_.Time == key.time);
        held_.insert(key.detail);
        for (const auto& [id, grab] : grabs_) {
            if (grab.Code != key.detail || (key.state & ModifierBits & ~grab.Locks) != grab.Modifiers)
                continue;
            if (!(repeats && grab.NoRepeat))
                pressed_(id);
            return;
        }
    }

    struct Release {
        xcb_keycode_t Code = 0;
        xcb_timestamp_t Time = 0;
    };

    PressHandler pressed_;
    std::function<void(int id)> lost_;
    X11::Connection* connection_;
    std::map<int, Grab> grabs_;
    std::set<xcb_keycode_t> held_;
    Release lastRelease_;
};

} // namespace

std::unique_ptr<GlobalHotkeys> GlobalHotkeys::Create(PressHandler pressed)
{
    return std::make_unique<KeyGrabs>(std::move(pressed));
}

} // namespace VorleQuib
