#pragma once

#include "VorleQuib.Core/Shortcuts/NavigationShortcutsSettings.h"

namespace VorleQuib {

/// What the hotkey service knows when the user saves or clears a chord.
struct ShortcutAssignmentContext {
    AltGrTest TypesACharacter;
    /// The digits of the standard chords as they are handed out now.
    DigitFunction Digits;
    /// Whether the system would register the chord right now.
    std::function<bool(const ShortcutChord&)> CanRegister;
};

/// The outcome of saving or clearing one destination's chord.
struct ShortcutAssignment {
    /// Carries the chord only when it was saved.
    ShortcutPlanEntry Entry;
    /// The record to store; none when nothing changes.
    std::optional<NavigationShortcutsSettings> Stored;

    /// No chord switches the destination's shortcut off and keeps its own chord in the record. A chord is
    /// refused when it has a problem, another enabled destination has it, or the system refuses it (unless the
    /// shortcuts are off); one equal to the standard chord is stored as none, so that it keeps following the
    /// modifiers and the digit.
    static ShortcutAssignment Make(const NavigationShortcutsSettings& settings,
                                   const std::optional<ShortcutChord>& chord, ShortcutDestination destination,
                                   const ShortcutAssignmentContext& context);
};

} // namespace VorleQuib
