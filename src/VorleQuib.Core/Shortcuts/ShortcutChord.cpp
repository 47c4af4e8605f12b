/*
 * Builds, checks and names chords of one key plus modifier flags. Validate rejects chords that
 * Windows or common app shortcuts already use, Native translates the flags for registration, and
 * the label functions produce the text shown to the user. Key numbers are Windows virtual-key
 * codes throughout.
 */
#include "VorleQuib.Core/Shortcuts/ShortcutChord.h"

#include "VorleQuib.Core/Shortcuts/NavigationShortcuts.h"

#include <algorithm>

namespace VorleQuib {

namespace {

namespace Key {
constexpr std::uint32_t Tab = 9;
constexpr std::uint32_t Enter = 13;
constexpr std::uint32_t Escape = 27;
constexpr std::uint32_t Space = 32;
constexpr std::uint32_t Delete = 46;
constexpr std::uint32_t F4 = 115;
} // namespace Key

// Letter and digit keys have the codes of their uppercase ASCII characters. Lowercase must not
// match: 97 is 'a' in ASCII but Num 1 as a key.
bool IsLetter(std::uint32_t key)
{
    return key >= 'A' && key <= 'Z';
}

bool IsDigit(std::uint32_t key)
{
    return key >= '0' && key <= '9';
}

bool IsAnyOf(std::uint32_t key, std::initializer_list<std::uint32_t> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

QStringList ShortcutModifiers::Names(std::uint32_t modifiers)
{
    QStringList names;
    if (modifiers & Ctrl)
        names << "Ctrl";
    if (modifiers & Alt)
        names << "Alt";
    if (modifiers & Shift)
        names << "Shift";
    if (modifiers & Win)
        names << "Win";
    return names;
}

QString ShortcutModifiers::Label(std::uint32_t modifiers)
{
    return Names(modifiers).join(" + ");
}

// Translates flag by flag, so the app's own bit values need not match the system's. Ctrl + Shift
// gives 0x4000 + 2 + 4 = 0x4006; the no-repeat flag is set each time, so holding the keys down
// does not send further presses.
std::uint32_t ShortcutModifiers::Native(std::uint32_t modifiers)
{
    constexpr std::uint32_t noRepeat = 0x4000;
    std::uint32_t native = noRepeat;
    if (modifiers & Alt)
        native |= 1;
    if (modifiers & Ctrl)
        native |= 2;
    if (modifiers & Shift)
        native |= 4;
    if (modifiers & Win)
        native |= 8;
    return native;
}

ShortcutChord ShortcutChord::Standard(ShortcutDestination destination, std::uint32_t modifiers,
                                      const DigitFunction& digits)
{
    const int digit = digits ? digits(destination) : NavigationShortcuts::DefaultDigit(destination);
    // The digit must be a single one, since the key code is counted up from '0': 2 gives 50, the
    // key 2, while 10 would give 58, which is no digit key.
    return {'0' + digit, std::int32_t(modifiers), QString::number(digit)};
}

ShortcutProblem ShortcutChord::Reserved(std::uint32_t key, std::uint32_t modifiers)
{
    using namespace ShortcutModifiers;
    static constexpr std::string_view appLetters = "ASFGZXCVQWRTOPNY";

    // Modifiers are compared for equality, not tested bit by bit, so Ctrl + S is reserved but Ctrl
    // + Shift + S is not. IsLetter goes first and keeps the cast to char within range.
    if (modifiers == Ctrl && IsLetter(key) && appLetters.find(char(key)) != std::string_view::npos)
        return ShortcutProblem::ReservedByApps;
    if (modifiers == Shift && (key == Key::Space || IsDigit(key) || IsLetter(key)))
        return ShortcutProblem::ReservedByApps;
    if ((modifiers == Ctrl || modifiers == Shift || modifiers == (Ctrl | Shift)) && key == Key::Tab)
        return ShortcutProblem::ReservedByApps;

    const bool byWindows =
        ((modifiers == Ctrl || modifiers == (Ctrl | Shift)) && key == Key::Escape) ||
        (modifiers == Alt && IsAnyOf(key, {Key::Tab, Key::Enter, Key::Escape, Key::Space, Key::F4})) ||
        (modifiers == (Ctrl | Alt) && IsAnyOf(key, {Key::Tab, Key::Delete})) ||
        (modifiers == (Alt | Shift) && key == Key::Tab) ||
        (modifiers == Win && IsAnyOf(key, {Key::Tab, 'D', 'E', 'L', 'R'}));
    return byWindows ? ShortcutProblem::ReservedByWindows : ShortcutProblem::None;
}

ShortcutProblem ShortcutChord::Validate(const AltGrTest& typesACharacter) const
{
    using namespace ShortcutModifiers;
    const auto modifiers = std::uint32_t(Modifiers);
    // Unknown bits are ruled out first, because the checks below compare the whole value.
    if ((modifiers & All) != modifiers)
        return ShortcutProblem::UnsupportedModifier;
    if (modifiers == 0)
        return ShortcutProblem::NeedsModifier;
    if (modifiers == All)
        return ShortcutProblem::TooManyKeys;
    if (const ShortcutProblem reserved = Reserved(std::uint32_t(KeyCode), modifiers);
        reserved != ShortcutProblem::None)
        return reserved;
    // Windows treats AltGr as Ctrl + Alt, so such a chord could take a character away from typing.
    // Masking Shift out covers Ctrl + Alt + Shift too; an empty test skips the check.
    if ((modifiers & ~Shift) == (Ctrl | Alt) && typesACharacter && typesACharacter(std::uint32_t(KeyCode)))
        return ShortcutProblem::TypesACharacter;
    return ShortcutProblem::None;
}

QStringList ShortcutChord::DisplayKeys() const
{
    // The key's text is the stored KeyLabel and is not derived from KeyCode, so whoever builds a
    // chord must set both to match.
    return ShortcutModifiers::Names(std::uint32_t(Modifiers)) << KeyLabel;
}

QString ShortcutChord::DisplayText() const
{
    return DisplayKeys().join(" + ");
}

bool ShortcutKeys::IsModifier(std::uint32_t key)
{
    return IsAnyOf(key, {16, 17, 18, 20, 91, 92, 144, 145}) || (key >= 160 && key <= 165);
}

QString ShortcutKeys::Label(std::uint32_t key, const KeyCharacter& character)
{
    // Fixed names and ranges are tried before `character`, so these labels do not depend on the
    // keyboard layout.
    switch (key) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "Page Up";
    case 34: return "Page Down";
    case 35: return "End";
    case 36: return "Home";
    case 37: return QStringLiteral("\u2190");
    case 38: return QStringLiteral("\u2191");
    case 39: return QStringLiteral("\u2192");
    case 40: return QStringLiteral("\u2193");
    case 45: return "Insert";
    case 46: return "Delete";
    default: break;
    }
    if (IsDigit(key) || IsLetter(key))
        return QString(QChar(char16_t(key)));
    // 96 gives "Num 0" and 105 "Num 9"; below, 112 gives "F1" and 135 "F24".
    if (key >= 96 && key <= 105)
        return "Num " + QString::number(key - 96);
    if (key >= 112 && key <= 135)
        return "F" + QString::number(key - 111);

    const char32_t typed = character ? character(key) : 0;
    // Covers a missing `character`, a key that types nothing (0), control characters and the
    // space, none of which would be visible as a label; key 200 then reads "Key 200".
    if (typed < 33)
        return "Key " + QString::number(key);
    // Unicode's simple case mapping, the same in every language: one character stays one character
    // (a full mapping would turn the sharp s into "SS").
    const char32_t upper = QChar::toUpper(typed);
    return QString::fromUcs4(&upper, 1);
}

} // namespace VorleQuib
