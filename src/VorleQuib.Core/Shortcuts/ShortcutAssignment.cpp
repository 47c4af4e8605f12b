/*
 * Decides whether a chord that the user enters can be saved, and builds the record to store. The
 * checks run from the chord itself to the other destinations and last to the system, and the first
 * failure returns without a record.
 */
#include "VorleQuib.Core/Shortcuts/ShortcutAssignment.h"

namespace VorleQuib {

ShortcutAssignment ShortcutAssignment::Make(const NavigationShortcutsSettings& settings,
                                            const std::optional<ShortcutChord>& chord,
                                            ShortcutDestination destination,
                                            const ShortcutAssignmentContext& context)
{
    if (!chord) {
        ShortcutBinding binding = settings[destination];
        binding.IsEnabled = false;
        return {{.Destination = destination, .Issue = ShortcutIssue::NotAssigned},
                settings.With(destination, std::move(binding))};
    }
    if (const ShortcutProblem problem = chord->Validate(context.TypesACharacter);
        problem != ShortcutProblem::None)
        return {{.Destination = destination, .Issue = ShortcutIssue::Invalid, .Problem = problem},
                std::nullopt};

    const std::uint32_t modifiers = settings.ResolvedDefaultModifiers();
    // Any enabled destination counts here, available or not, lower or higher.
    if (const auto owner = settings.AssignedTo(*chord, destination, modifiers, context.Digits))
        return {{.Destination = destination, .Issue = ShortcutIssue::Duplicate, .DuplicateOf = owner},
                std::nullopt};

    // An empty CanRegister counts as a refusal. With the shortcuts off the system is not asked, so
    // a clash there shows up only when they are registered.
    if (settings.IsEnabled && !(context.CanRegister && context.CanRegister(*chord)))
        return {{.Destination = destination, .Issue = ShortcutIssue::InUse}, std::nullopt};

    // If Music's standard chord is Ctrl + Shift + 2 and the user enters just that, the record gets
    // no chord while the returned entry still carries it.
    const bool standard = ShortcutChord::Standard(destination, modifiers, context.Digits).SameKeys(*chord);
    return {{.Destination = destination, .Chord = chord},
            settings.With(destination, {standard ? std::nullopt : chord, true})};
}

} // namespace VorleQuib
