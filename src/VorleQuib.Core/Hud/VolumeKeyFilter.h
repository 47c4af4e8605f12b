#pragma once

#include "VorleQuib.Core/Hud/HudKeyLogic.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace VorleQuib {

/// The volume keys by their Windows virtual-key codes, which both back ends report.
namespace VolumeKeyCodes {
inline constexpr std::uint32_t Mute = 0xAD;
inline constexpr std::uint32_t Down = 0xAE;
inline constexpr std::uint32_t Up = 0xAF;
} // namespace VolumeKeyCodes

/// The volume key of a virtual-key code, or nothing for any other key.
std::optional<HudKey> VolumeKeyOf(std::uint32_t virtualKey);

/// One key event as the keyboard hook sees it.
struct VolumeKeyEvent {
    enum class Kind { Down, Up, Other };

    std::uint32_t VirtualKey = 0;
    Kind Message = Kind::Other;
    /// Sent by a program rather than typed.
    bool Injected = false;
};

/// Decides which volume key events the hook keeps from the system. A key-up is kept exactly when its key-down
/// was, so the system never sees half a key press. Lives on the hook's thread.
class VolumeKeyFilter {
public:
    /// Called with each key-down of a volume key; true when it was handled and must not reach the system.
    using Handler = std::function<bool(HudKey key)>;

    /// True when the event is kept from the system.
    bool Filter(const VolumeKeyEvent& event, const Handler& handle);
    /// Forgets the keys still held, as when the hook goes.
    void Reset() { swallowed_.clear(); }

private:
    std::set<std::uint32_t> swallowed_;
};

} // namespace VorleQuib
