#include "VorleQuib.Core/Hud/VolumeKeyFilter.h"

namespace VorleQuib {

std::optional<HudKey> VolumeKeyOf(std::uint32_t virtualKey)
{
    switch (virtualKey) {
    case VolumeKeyCodes::Mute: return HudKey::Mute;
    case VolumeKeyCodes::Down: return HudKey::Down;
    case VolumeKeyCodes::Up: return HudKey::Up;
    default: return std::nullopt;
    }
}

bool VolumeKeyFilter::Filter(const VolumeKeyEvent& event, const Handler& handle)
{
    // Keys that programs send are theirs: a remote-control tool or a test drives the system's own volume.
    const std::optional<HudKey> key = VolumeKeyOf(event.VirtualKey);
    if (event.Injected || !key)
        return false;
    switch (event.Message) {
    case VolumeKeyEvent::Kind::Down:
        if (handle && handle(*key)) {
            swallowed_.insert(event.VirtualKey);
            return true;
        }
        return false;
    case VolumeKeyEvent::Kind::Up: return swallowed_.erase(event.VirtualKey) > 0;
    case VolumeKeyEvent::Kind::Other: return false;
    }
    return false;
}

} // namespace VorleQuib
