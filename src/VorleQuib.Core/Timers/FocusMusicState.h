#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace VorleQuib {

/// What the focus-music page last reported of its player. Every change makes a modified copy.
struct FocusMusicState {
    /// The player has said that it is ready, or has reported its state.
    bool IsReady = false;
    /// The player's state number is 1.
    bool IsPlaying = false;
    /// The player or the web page reported an error.
    bool HasError = false;
    double CurrentTime = 0;
    /// 0 when unknown.
    double Duration = 0;
    std::optional<QString> VideoId;
    std::int32_t PlaylistIndex = 0;
    /// 0 for a single video.
    std::int32_t PlaylistCount = 0;

    /// The position within the item, 0..1; 0 while the length is unknown.
    double Progress() const;
    bool CanSkip() const { return PlaylistCount >= 2; }

    /// The state after one message of the page (JSON text). Never fails: a message it cannot read changes
    /// nothing.
    FocusMusicState After(const QString& message) const;

    /// Two NaN count as equal.
    bool operator==(const FocusMusicState& other) const;
};

} // namespace VorleQuib
