#pragma once

#include "VorleQuib.Core/Shortcuts/ShortcutBinding.h"

namespace VorleQuib {

/// The workspace shortcuts as the user set them, stored under "navigationShortcutsSettings".
struct NavigationShortcutsSettings {
    static constexpr std::string_view Key = "navigationShortcutsSettings";

    /// The master switch: when off, no shortcut is registered.
    bool IsEnabled = true;
    /// The modifiers of the standard chords; none stands for Ctrl + Shift, which is written as none.
    std::optional<std::int32_t> DefaultModifiers;
    ShortcutBinding Quib;
    ShortcutBinding Tray;
    ShortcutBinding Clipboard;
    ShortcutBinding Music;
    ShortcutBinding Calendar;
    ShortcutBinding Agents;
    ShortcutBinding Terminal;

    /// DefaultModifiers when it is one of ShortcutModifiers::Choices, else Ctrl + Shift. Read the set only
    /// through this.
    std::uint32_t ResolvedDefaultModifiers() const;

    /// A value outside the named destinations gives the terminal's binding.
    const ShortcutBinding& operator[](ShortcutDestination destination) const;
    /// A copy with the destination's binding replaced (the terminal's for a value outside them).
    NavigationShortcutsSettings With(ShortcutDestination destination, ShortcutBinding binding) const;

    /// Every destination back at its standard chord; the master switch and the modifiers stay.
    NavigationShortcutsSettings WithDefaultBindings() const;
    /// Ctrl + Shift is stored as none.
    NavigationShortcutsSettings WithDefaultModifiers(std::uint32_t modifiers) const;

    /// The binding's own chord, or the standard chord with `modifiers` and `digits`.
    ShortcutChord EffectiveChord(ShortcutDestination destination, std::uint32_t modifiers,
                                 const DigitFunction& digits = {}) const;

    /// The first other enabled destination whose effective chord has the same key and modifiers, whether its
    /// feature is available or not.
    std::optional<ShortcutDestination> AssignedTo(const ShortcutChord& chord, ShortcutDestination skip,
                                                  std::uint32_t modifiers,
                                                  const DigitFunction& digits = {}) const;

    bool operator==(const NavigationShortcutsSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"isEnabled", &NavigationShortcutsSettings::IsEnabled},
        Field{"defaultModifiers", &NavigationShortcutsSettings::DefaultModifiers},
        Field{"quib", &NavigationShortcutsSettings::Quib},
        Field{"tray", &NavigationShortcutsSettings::Tray},
        Field{"clipboard", &NavigationShortcutsSettings::Clipboard},
        Field{"music", &NavigationShortcutsSettings::Music},
        Field{"calendar", &NavigationShortcutsSettings::Calendar},
        Field{"agents", &NavigationShortcutsSettings::Agents},
        Field{"terminal", &NavigationShortcutsSettings::Terminal},
    };

private:
    ShortcutBinding& Binding(ShortcutDestination destination);
};

} // namespace VorleQuib
