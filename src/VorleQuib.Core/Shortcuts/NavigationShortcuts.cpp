/*
 * Works out which chord each destination should have, or why it has none. Digits hands out the
 * numbers of the standard chords, and Plan passes them on to the settings record, which yields the
 * effective chords and finds who else uses them. Nothing is registered here and no state is kept
 * between calls.
 */
#include "VorleQuib.Core/Shortcuts/NavigationShortcuts.h"

#include <map>

namespace VorleQuib {

int NavigationShortcuts::DefaultDigit(ShortcutDestination destination)
{
    const auto found = std::find(DigitOrder.begin(), DigitOrder.end(), destination);
    return found == DigitOrder.end() ? 1 : int(found - DigitOrder.begin()) + 1;
}

DigitFunction NavigationShortcuts::Digits(const DestinationTest& numberedFirst)
{
    // The first pass numbers the accepted destinations. The second offers a number to all, but
    // emplace leaves existing keys alone, so only the rest are added. With Quib and Calendar
    // accepted, they get 1 and 2, then Music 3, Tray 4, Clipboard 5, Agents 6 and Terminal 7.
    std::map<ShortcutDestination, int> digits;
    for (const ShortcutDestination destination : DigitOrder) {
        if (numberedFirst && numberedFirst(destination))
            digits.emplace(destination, int(digits.size()) + 1);
    }
    for (const ShortcutDestination destination : DigitOrder)
        digits.emplace(destination, int(digits.size()) + 1);
    return [digits = std::move(digits)](ShortcutDestination destination) {
        const auto found = digits.find(destination);
        return found == digits.end() ? DefaultDigit(destination) : found->second;
    };
}

std::optional<VorleMode> NavigationShortcuts::Mode(ShortcutDestination destination)
{
    switch (destination) {
    case ShortcutDestination::Quib: return VorleMode::Quib;
    case ShortcutDestination::Music: return VorleMode::Music;
    case ShortcutDestination::Calendar: return VorleMode::Calendar;
    case ShortcutDestination::Tray: return VorleMode::Tray;
    case ShortcutDestination::Clipboard: return VorleMode::Clipboard;
    case ShortcutDestination::Agents: return VorleMode::Agents;
    case ShortcutDestination::Terminal: return VorleMode::Terminal;
    }
    return std::nullopt;
}

std::vector<ShortcutPlanEntry> NavigationShortcuts::Plan(const NavigationShortcutsSettings& settings,
                                                         const ShortcutPlanInputs& inputs)
{
    const auto isAvailable = [&](ShortcutDestination destination) {
        return !inputs.IsAvailable || inputs.IsAvailable(destination);
    };
    // The numbering does not look at bindings, so a destination that is switched off or has its
    // own chord still takes up a digit.
    const DigitFunction digits =
        Digits(inputs.NumberedFirst ? inputs.NumberedFirst : DestinationTest(isAvailable));

    std::vector<ShortcutPlanEntry> plan;
    for (const ShortcutDestination destination : All) {
        ShortcutPlanEntry& entry = plan.emplace_back(ShortcutPlanEntry{.Destination = destination});
        const ShortcutBinding& binding = settings[destination];
        // With the master switch off, entries keep neither chord nor issue, which makes
        // HotkeyRegistrations::Apply release everything.
        if (!settings.IsEnabled)
            continue;
        if (!binding.IsEnabled) {
            entry.Issue = ShortcutIssue::NotAssigned;
            continue;
        }
        if (!isAvailable(destination)) {
            entry.Issue = ShortcutIssue::FeatureUnavailable;
            continue;
        }
        ShortcutChord chord = settings.EffectiveChord(destination, inputs.Modifiers, digits);
        // A standard chord is validated with an empty test, which Validate skips.
        const ShortcutProblem problem = chord.Validate(binding.Chord ? inputs.TypesACharacter : AltGrTest());
        if (problem != ShortcutProblem::None) {
            entry.Issue = ShortcutIssue::Invalid;
            entry.Problem = problem;
            continue;
        }
        const std::optional<ShortcutDestination> owner =
            settings.AssignedTo(chord, destination, inputs.Modifiers, digits);
        // The lower destination keeps a shared chord. If Tray and Music have the same one, Tray
        // keeps it and Music becomes a Duplicate of Tray; with Tray's feature unavailable, Music
        // gets the chord.
        if (owner && isAvailable(*owner) && *owner < destination) {
            entry.Issue = ShortcutIssue::Duplicate;
            entry.DuplicateOf = owner;
            continue;
        }
        entry.Chord = std::move(chord);
    }
    return plan;
}

} // namespace VorleQuib
