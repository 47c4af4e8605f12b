#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutBinding.h"

#include <chrono>
#include <vector>

namespace VorleQuib {

/// The look of one key cap of the recorder.
enum class CapState { Normal, Saved, Rejected, Placeholder };

struct KeyCap {
    QString Text;
    CapState State = CapState::Normal;
    /// A single key's cap is square.
    bool Square = false;

    bool operator==(const KeyCap&) const = default;
};

/// What the recorder of a destination's chord does with the keys the user presses; its view shows the caps and
/// the status, and saves through the hotkey service.
class ShortcutRecording {
public:
    /// What the view does after a key.
    enum class Step {
        /// Show the new state.
        Stay,
        /// Close without a change.
        Close,
        /// Switch the shortcut off, then close.
        Clear,
        /// The chord is saved: show it in green, then close shortly after.
        Saved,
    };

    /// Saves or refuses a chord: the hotkey service's Assign.
    using Assign = std::function<ShortcutPlanEntry(const ShortcutChord&)>;
    using KeyLabel = std::function<QString(std::uint32_t virtualKey)>;

    static constexpr auto CloseDelay = std::chrono::milliseconds(450);

    /// `held` is the set of modifiers down as the key goes down.
    Step KeyDown(std::uint32_t virtualKey, std::uint32_t held, const KeyLabel& label, const Assign& assign);
    /// A refused chord stays on screen until the modifiers held change.
    void KeyUp(std::uint32_t held);

    /// The caps to show: the pending chord, else the modifiers held, else the destination's chord while its
    /// shortcut is on, else a dimmed example.
    std::vector<KeyCap> Caps(std::uint32_t held, const ShortcutBinding& binding,
                             const ShortcutChord& current) const;
    /// Why the pending chord was not saved, or the prompt to press keys.
    QString Status() const;
    bool HasMessage() const { return message_.has_value(); }
    bool IsDone() const { return done_; }

private:
    void ForgetIfModifiersChanged(std::uint32_t held);

    std::optional<ShortcutChord> pending_;
    std::optional<QString> message_;
    bool done_ = false;
};

} // namespace VorleQuib
