#pragma once

#include <functional>
#include <optional>

/// The master volume of the default output device. Each call finds the device anew and lets go of everything it
/// opened, so it follows a change of the default device and may be called from any thread.
namespace VorleQuib::AudioEndpoint {

struct Level {
    /// 0 to 1, as the system's own volume control shows it.
    double Volume = 0;
    bool Muted = false;

    bool operator==(const Level&) const = default;
};

/// Nothing when there is no output device or it cannot be read.
std::optional<Level> Read();

/// Hands the current level to `change` and writes what it returns, clamped to 0..1: the volume, then the mute.
/// False when there is no output device, a read or write failed, or `change` threw.
bool Update(const std::function<Level(Level current)>& change);

} // namespace VorleQuib::AudioEndpoint
