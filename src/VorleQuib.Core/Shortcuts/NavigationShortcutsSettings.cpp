/*
 * Reads and edits the stored shortcut record. The With methods leave the record alone and return a
 * changed copy. Lookups go through Binding, which maps a destination to its field, and
 * EffectiveChord fills in the standard chord where the user set none.
 */
#include "VorleQuib.Core/Shortcuts/NavigationShortcutsSettings.h"

#include "VorleQuib.Core/Shortcuts/NavigationShortcuts.h"

namespace VorleQuib {

std::uint32_t NavigationShortcutsSettings::ResolvedDefaultModifiers() const
{
    // The comparison is made in 64 bits, so a stored negative number matches no choice; as
    // unsigned 32-bit values, -1 and 0xFFFFFFFF would be equal.
    if (DefaultModifiers) {
        for (const std::uint32_t choice : ShortcutModifiers::Choices) {
            if (std::int64_t(choice) == *DefaultModifiers)
                return choice;
        }
    }
    return ShortcutModifiers::Standard;
}

const ShortcutBinding& NavigationShortcutsSettings::operator[](ShortcutDestination destination) const
{
    // Binding only selects a field and writes nothing, and the result is const again, so casting
    // const away changes no record.
    return const_cast<NavigationShortcutsSettings&>(*this).Binding(destination);
}

ShortcutBinding& NavigationShortcutsSettings::Binding(ShortcutDestination destination)
{
    switch (destination) {
    case ShortcutDestination::Quib: return Quib;
    case ShortcutDestination::Tray: return Tray;
    case ShortcutDestination::Clipboard: return Clipboard;
    case ShortcutDestination::Music: return Music;
    case ShortcutDestination::Calendar: return Calendar;
    case ShortcutDestination::Agents: return Agents;
    default: return Terminal;
    }
}

NavigationShortcutsSettings NavigationShortcutsSettings::With(ShortcutDestination destination,
                                                              ShortcutBinding binding) const
{
    NavigationShortcutsSettings copy = *this;
    copy.Binding(destination) = std::move(binding);
    return copy;
}

NavigationShortcutsSettings NavigationShortcutsSettings::WithDefaultBindings() const
{
    NavigationShortcutsSettings copy = *this;
    // An empty binding has no chord of its own and is enabled, so this also switches back on the
    // shortcuts that the user had switched off.
    for (const ShortcutDestination destination : NavigationShortcuts::All)
        copy.Binding(destination) = {};
    return copy;
}

NavigationShortcutsSettings NavigationShortcutsSettings::WithDefaultModifiers(std::uint32_t modifiers) const
{
    NavigationShortcutsSettings copy = *this;
    // Other values are stored unchecked; ResolvedDefaultModifiers replaces one that is no valid
    // choice when it is read.
    copy.DefaultModifiers =
        modifiers == ShortcutModifiers::Standard ? std::nullopt : std::optional<std::int32_t>(modifiers);
    return copy;
}

// The binding's IsEnabled is not considered, so a switched-off destination yields a chord too;
// callers check that themselves.
ShortcutChord NavigationShortcutsSettings::EffectiveChord(ShortcutDestination destination,
                                                          std::uint32_t modifiers,
                                                          const DigitFunction& digits) const
{
    const ShortcutBinding& binding = (*this)[destination];
    return binding.Chord ? *binding.Chord : ShortcutChord::Standard(destination, modifiers, digits);
}

// Pass the same modifiers and digits that gave `chord`, or standard chords are compared under
// another numbering. `skip` keeps a destination from being found as its own rival. The master
// switch plays no part.
std::optional<ShortcutDestination> NavigationShortcutsSettings::AssignedTo(const ShortcutChord& chord,
                                                                           ShortcutDestination skip,
                                                                           std::uint32_t modifiers,
                                                                           const DigitFunction& digits) const
{
    for (const ShortcutDestination destination : NavigationShortcuts::All) {
        if (destination == skip || !(*this)[destination].IsEnabled)
            continue;
        if (EffectiveChord(destination, modifiers, digits).SameKeys(chord))
            return destination;
    }
    return std::nullopt;
}

} // namespace VorleQuib
