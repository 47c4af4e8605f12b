#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace VorleQuib {

/// The workspaces that a system-wide shortcut opens. The names are also the suffixes of catalogue keys and the
/// names in log lines; the number is stored nowhere.
enum class ShortcutDestination { Quib, Tray, Clipboard, Music, Calendar, Agents, Terminal };

/// Why a chord cannot be a workspace shortcut.
enum class ShortcutProblem {
    None,
    UnsupportedModifier,
    NeedsModifier,
    TooManyKeys,
    ReservedByApps,
    ReservedByWindows,
    TypesACharacter,
};

/// A set of modifier keys, as stored: bit flags of Ctrl, Alt, Shift and Win.
namespace ShortcutModifiers {

inline constexpr std::uint32_t Ctrl = 1;
inline constexpr std::uint32_t Alt = 2;
inline constexpr std::uint32_t Shift = 4;
inline constexpr std::uint32_t Win = 8;
inline constexpr std::uint32_t All = Ctrl | Alt | Shift | Win;

/// The sets offered for the standard chords: Ctrl + Shift, Alt + Shift, Ctrl + Alt, Ctrl + Alt + Shift.
inline constexpr std::uint32_t Choices[] = {Ctrl | Shift, Alt | Shift, Ctrl | Alt, Ctrl | Alt | Shift};
inline constexpr std::uint32_t Standard = Ctrl | Shift;

/// The names of the set keys, in the order Ctrl, Alt, Shift, Win.
QStringList Names(std::uint32_t modifiers);
/// "Ctrl + Alt + Shift"; empty for the empty set.
QString Label(std::uint32_t modifiers);

/// The flags that the system's hotkey registration takes: no repeat while held, plus Alt 1, Ctrl 2, Shift 4 and
/// Win 8 (Ctrl + Shift gives 0x4006).
std::uint32_t Native(std::uint32_t modifiers);

} // namespace ShortcutModifiers

/// Tells whether a virtual key types a character with AltGr (Ctrl + Alt) on the keyboard layout in use.
using AltGrTest = std::function<bool(std::uint32_t virtualKey)>;
/// The character that a virtual key types on the layout in use, 0 for none.
using KeyCharacter = std::function<char32_t(std::uint32_t virtualKey)>;
/// The digit of a destination's standard chord.
using DigitFunction = std::function<int(ShortcutDestination)>;

/// A system-wide key chord. The key is a Windows virtual-key code on every system.
struct ShortcutChord {
    std::int32_t KeyCode = 0;
    std::int32_t Modifiers = 0;
    /// The main key as it was shown when the chord was recorded.
    QString KeyLabel;

    /// The destination's digit with `modifiers`: Ctrl + Shift + 1 for the widget panel by default.
    static ShortcutChord Standard(ShortcutDestination destination, std::uint32_t modifiers,
                                  const DigitFunction& digits = {});

    /// Whether the combination is kept by the system or by ordinary applications.
    static ShortcutProblem Reserved(std::uint32_t virtualKey, std::uint32_t modifiers);

    /// The first reason why the chord cannot be used. `typesACharacter` is asked only for Ctrl + Alt chords.
    ShortcutProblem Validate(const AltGrTest& typesACharacter = {}) const;

    /// The modifiers' names, then the key's.
    QStringList DisplayKeys() const;
    /// "Ctrl + Shift + 2".
    QString DisplayText() const;

    /// The same key and modifiers, whatever the labels say.
    bool SameKeys(const ShortcutChord& other) const
    {
        return KeyCode == other.KeyCode && Modifiers == other.Modifiers;
    }

    bool operator==(const ShortcutChord&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"keyCode", &ShortcutChord::KeyCode},
        Field{"modifiers", &ShortcutChord::Modifiers},
        Field{"keyLabel", &ShortcutChord::KeyLabel},
    };
};

/// Virtual keys as shortcuts see them.
namespace ShortcutKeys {

/// Shift, Ctrl, Alt, the Windows keys, their left and right forms, and the lock keys.
bool IsModifier(std::uint32_t virtualKey);

/// "F13", "Num 5", "Page Up", "É" for the key that types é, or "Key 255" for one that types nothing.
QString Label(std::uint32_t virtualKey, const KeyCharacter& character = {});

} // namespace ShortcutKeys

} // namespace VorleQuib
