#pragma once

#include <cmath>

namespace VorleQuib {

/// What the volume and brightness indicator shows.
enum class HudKind { Brightness, Volume };

/// One level to show, always within 0..1. Made only through Of.
class HudIndicator {
public:
    /// A level that is not a finite number or lies below 0 becomes 0; one above 1 becomes 1.
    static HudIndicator Of(HudKind kind, double value);

    HudKind Kind() const { return kind_; }
    double Value() const { return value_; }
    /// 0 to 100, halves rounded away from zero.
    int Percent() const;

    friend bool operator==(const HudIndicator& a, const HudIndicator& b)
    {
        return a.kind_ == b.kind_ && (a.value_ == b.value_ || (std::isnan(a.value_) && std::isnan(b.value_)));
    }

private:
    HudIndicator(HudKind kind, double value) : kind_(kind), value_(value) {}

    HudKind kind_;
    double value_;
};

/// The two looks of the indicator, stored as the plain value "hudIndicatorStyle": "classic" or "inline".
enum class HudIndicatorStyle { Classic, Inline };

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
