/*
 * Pins down how a shortcut chord, a key code plus a set of modifier bits and a label, is named,
 * handed to the system, judged and shown. Most checks run over tables of input and expected
 * result. Lookups that depend on the keyboard layout, such as what a key types or which digit a
 * destination has, come in as functions, so the tests feed in their own and the results hold on
 * any machine. Leaving such a function out is a case of its own.
 */
#include "VorleQuib.Core/Shortcuts/ShortcutChord.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::ShortcutModifiers;

TEST(ShortcutChord, NamesModifiersInFixedOrderForPeopleAndTheSystem)
{
    const struct {
        std::uint32_t modifiers;
        const char* label;
        // The native bits differ from the stored ones: Ctrl | Shift is stored as 5 but goes out as
        // 6, since Windows gives Alt the lowest bit and Ctrl the next. 0x4000 is MOD_NOREPEAT,
        // which is set even when no modifier is.
        std::uint32_t native;
    } cases[] = {
        {0, "", 0x4000},
        {Ctrl | Shift, "Ctrl + Shift", 0x4006},
        {Alt | Shift, "Alt + Shift", 0x4005},
        {Win | Alt | Ctrl, "Ctrl + Alt + Win", 0x400b},
        {15, "Ctrl + Alt + Shift + Win", 0x400f},
    };
    for (const auto& [modifiers, label, native] : cases) {
        EXPECT_EQ(ShortcutModifiers::Label(modifiers), label) << modifiers;
        EXPECT_EQ(ShortcutModifiers::Native(modifiers), native) << modifiers;
    }
}

TEST(ShortcutChord, StandardChordIsTheDestinationsDigit)
{
    const ShortcutChord music = ShortcutChord::Standard(ShortcutDestination::Music, Ctrl | Shift);
    EXPECT_EQ(music, (ShortcutChord{50, 5, "2"}));
    EXPECT_EQ(music.DisplayText(), "Ctrl + Shift + 2");
    EXPECT_EQ(music.DisplayKeys(), (QStringList{"Ctrl", "Shift", "2"}));

    // Replaces the usual digit lookup, so Quib gets 55, the code of '7', and the label follows the
    // same digit.
    const auto seven = [](ShortcutDestination) { return 7; };
    EXPECT_EQ(ShortcutChord::Standard(ShortcutDestination::Quib, Alt | Shift, seven),
              (ShortcutChord{55, 6, "7"}));
}

TEST(ShortcutChord, RefusesChordsThatCannotOrMustNotBeWorkspaceShortcuts)
{
    // Stands in for a layout where AltGr+E types a character. Windows reports AltGr as Ctrl+Alt,
    // so the last rows refuse E with both of these held but let Ctrl+Shift+E through.
    const auto typesOnE = [](std::uint32_t key) { return key == 'E'; };
    const struct {
        std::uint32_t key;
        std::uint32_t modifiers;
        bool withAltGr;
        // One problem is reported even where several apply: K with 16 has no known modifier at
        // all, yet it counts as UnsupportedModifier and not as NeedsModifier.
        ShortcutProblem problem;
    } cases[] = {
        {'K', 16, false, ShortcutProblem::UnsupportedModifier},
        {'K', Ctrl | 32, false, ShortcutProblem::UnsupportedModifier},
        {'K', 0, false, ShortcutProblem::NeedsModifier},
        {'K', 15, false, ShortcutProblem::TooManyKeys},
        {9, Ctrl, false, ShortcutProblem::ReservedByApps},
        {9, Ctrl | Shift, false, ShortcutProblem::ReservedByApps},
        {'C', Ctrl, false, ShortcutProblem::ReservedByApps},
        {'B', Ctrl, false, ShortcutProblem::None},
        {'1', Shift, false, ShortcutProblem::ReservedByApps},
        {32, Shift, false, ShortcutProblem::ReservedByApps},
        {27, Ctrl | Shift, false, ShortcutProblem::ReservedByWindows},
        {27, Ctrl, false, ShortcutProblem::ReservedByWindows},
        {115, Alt, false, ShortcutProblem::ReservedByWindows},
        {46, Ctrl | Alt, false, ShortcutProblem::ReservedByWindows},
        {9, Alt | Shift, false, ShortcutProblem::ReservedByWindows},
        {'L', Win, false, ShortcutProblem::ReservedByWindows},
        {'K', Win, false, ShortcutProblem::None},
        // The reserved rows match the whole set only.
        {'C', Ctrl | Shift, false, ShortcutProblem::None},
        {'E', Ctrl | Alt, false, ShortcutProblem::None},
        {'E', Ctrl | Alt, true, ShortcutProblem::TypesACharacter},
        {'E', Ctrl | Alt | Shift, true, ShortcutProblem::TypesACharacter},
        {'K', Ctrl | Alt, true, ShortcutProblem::None},
        {'E', Ctrl | Shift, true, ShortcutProblem::None},
    };
    for (const auto& [key, modifiers, withAltGr, problem] : cases) {
        const ShortcutChord chord{std::int32_t(key), std::int32_t(modifiers), "x"};
        // An empty AltGrTest means that no layout is known, and then Ctrl+Alt+E is accepted.
        EXPECT_EQ(chord.Validate(withAltGr ? AltGrTest(typesOnE) : AltGrTest()), problem)
            << key << " with " << modifiers;
    }
}

TEST(ShortcutChord, LabelsKeysByNameOrByWhatTheyType)
{
    // Zero means that the key types nothing. That and a blank both end in the numbered name, as
    // with 0xBD, which becomes "Key 189". Letters are shown in upper case, but "ß" stays as it is,
    // because its full upper case form is the two letters "SS".
    const auto typed = [](std::uint32_t key) -> char32_t {
        switch (key) {
        case 0xBA: return U'\u00e9';
        case 0xBB: return U'=';
        case 0xBC: return U'q';
        case 0xBD: return U' ';
        case 0xDB: return U'\u00df';
        default: return 0;
        }
    };
    const struct {
        std::uint32_t key;
        const char* label;
    } cases[] = {
        {8, "Backspace"}, {33, "Page Up"},  {37, "\u2190"}, {40, "\u2193"}, {46, "Delete"},
        {'7', "7"},       {'K', "K"},       {101, "Num 5"}, {112, "F1"},    {124, "F13"},
        {135, "F24"},     {0xBA, "\u00c9"}, {0xBB, "="},    {0xBC, "Q"},    {0xBD, "Key 189"},
        {255, "Key 255"}, {0xDB, "\u00df"},
    };
    for (const auto& [key, label] : cases)
        EXPECT_EQ(ShortcutKeys::Label(key, typed), QString::fromUtf8(label)) << key;
    EXPECT_EQ(ShortcutKeys::Label(0xBA), "Key 186");

    for (const std::uint32_t key : {16u, 17u, 18u, 20u, 91u, 92u, 144u, 145u, 160u, 165u})
        EXPECT_TRUE(ShortcutKeys::IsModifier(key)) << key;
    // These codes lie just outside the accepted ones, such as 159 and 166 around the left and
    // right variants from 160 to 165.
    for (const std::uint32_t key : {15u, 19u, 93u, 159u, 166u, 65u})
        EXPECT_FALSE(ShortcutKeys::IsModifier(key)) << key;
}
