#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutChord.h"

namespace VorleQuib {

/// What a destination's shortcut is set to.
struct ShortcutBinding {
    /// The user's own chord; none while the destination follows its standard chord.
    std::optional<ShortcutChord> Chord;
    /// False when the destination has no shortcut at all.
    bool IsEnabled = true;

    bool operator==(const ShortcutBinding&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"chord", &ShortcutBinding::Chord},
        Field{"isEnabled", &ShortcutBinding::IsEnabled},
    };
};

/// Why a destination has no working shortcut.
enum class ShortcutIssue {
    None,
    /// Switched off by the user.
    NotAssigned,
    /// The destination's feature is off or not present.
    FeatureUnavailable,
    /// The chord has a ShortcutProblem.
    Invalid,
    /// Another destination has the same chord.
    Duplicate,
    /// The system refused to register it.
    InUse,
};

/// What became of one destination's shortcut: the chord to register, or why there is none. Also the last
/// known status that the settings pane shows.
struct ShortcutPlanEntry {
    ShortcutDestination Destination = ShortcutDestination::Quib;
    /// Present only when Issue is None.
    std::optional<ShortcutChord> Chord;
    ShortcutIssue Issue = ShortcutIssue::None;
    /// Meaningful only when Issue is Invalid.
    ShortcutProblem Problem = ShortcutProblem::None;
    /// The destination that has the chord already, when Issue is Duplicate.
    std::optional<ShortcutDestination> DuplicateOf;

    bool operator==(const ShortcutPlanEntry&) const = default;
};

} // namespace VorleQuib
