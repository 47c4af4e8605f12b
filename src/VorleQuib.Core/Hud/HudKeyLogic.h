#pragma once

namespace VorleQuib {

/// The volume keys.
enum class HudKey { Up, Down, Mute };

struct HudVolumeChange {
    double Volume = 0;
    bool Muted = false;
    /// The level the indicator shows: 0 while muted.
    double Shown = 0;

    bool operator==(const HudVolumeChange&) const = default;
};

namespace HudKeyLogic {

inline constexpr double FineStep = 1.0 / 64;
inline constexpr double CoarseStep = 1.0 / 16;

/// What a volume key does to the master volume. Up and Down always unmute; `fine` moves by 1/64 in place of
/// 1/16.
HudVolumeChange ApplyVolume(HudKey key, double volume, bool muted, bool fine);

} // namespace HudKeyLogic
} // namespace VorleQuib
