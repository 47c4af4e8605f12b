#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Shortcuts/NavigationShortcuts.h"
#include "VorleQuib.Core/Shortcuts/ShortcutRecording.h"
#include "VorleQuib.Core/Shortcuts/ShortcutTexts.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::ShortcutModifiers;
using enum ShortcutDestination;

namespace {

/// The hotkey service's Assign over a record, with every feature on and no chord taken by another program.
struct Assigner {
    NavigationShortcutsSettings Settings;
    AltGrTest TypesACharacter;
    // Holds accepted chords only, so an empty list proves that every chord offered was refused.
    std::vector<ShortcutChord> Saved;

    ShortcutPlanEntry operator()(const ShortcutChord& chord)
    {
        // Validity comes before ownership, so a chord that breaks a rule is reported as Invalid
        // even if another destination holds it.
        if (const ShortcutProblem problem = chord.Validate(TypesACharacter); problem != ShortcutProblem::None)
            return {.Destination = Tray, .Issue = ShortcutIssue::Invalid, .Problem = problem};
        // Default chords depend on the modifiers in force, which is why the resolved ones go into
        // the search for an owner.
        if (const auto owner = Settings.AssignedTo(chord, Tray, Settings.ResolvedDefaultModifiers()))
            return {.Destination = Tray, .Issue = ShortcutIssue::Duplicate, .DuplicateOf = owner};
        Saved.push_back(chord);
        return {.Destination = Tray, .Chord = chord};
    }
};

// Flattens the caps to strings such as "Ctrl/Normal" or "4/Normal/square", so one comparison
// covers text, state, shape and order.
QStringList Look(const std::vector<KeyCap>& caps)
{
    QStringList look;
    for (const KeyCap& cap : caps)
        look << cap.Text + "/" + NameOf(cap.State) + (cap.Square ? "/square" : "");
    return look;
}

} // namespace

TEST(ShortcutTexts, DescribesEveryIssueWithTheNamesFilledIn)
{
    // The last row leaves the problem at its default: an Invalid entry without a known reason
    // still gets a general text instead of an empty one.
    const struct {
        ShortcutPlanEntry entry;
        const char* key;
    } cases[] = {
        {{.Issue = ShortcutIssue::NotAssigned}, "ShortcutNotAssigned"},
        {{.Issue = ShortcutIssue::InUse}, "ShortcutInUse"},
        {{.Issue = ShortcutIssue::Invalid, .Problem = ShortcutProblem::UnsupportedModifier},
         "ShortcutUnsupportedModifier"},
        {{.Issue = ShortcutIssue::Invalid, .Problem = ShortcutProblem::NeedsModifier}, "ShortcutNeedsModifier"},
        {{.Issue = ShortcutIssue::Invalid, .Problem = ShortcutProblem::TooManyKeys}, "ShortcutTooManyKeys"},
        {{.Issue = ShortcutIssue::Invalid, .Problem = ShortcutProblem::ReservedByApps}, "ShortcutReservedApps"},
        {{.Issue = ShortcutIssue::Invalid, .Problem = ShortcutProblem::ReservedByWindows},
         "ShortcutReservedWindows"},
        {{.Issue = ShortcutIssue::Invalid}, "ShortcutCannotBeUsed"},
    };
    for (const auto& [entry, key] : cases)
        EXPECT_EQ(ShortcutTexts::Describe(entry, "K"), Strings::Get(key)) << key;

    // An entry without an issue has nothing to describe, which is told apart from an empty text.
    EXPECT_EQ(ShortcutTexts::Describe({.Chord = ShortcutChord{'1', 5, "1"}}, "1"), std::nullopt);
    // The settings row fills in the key too, so that nobody sees a bare "{0}".
    const auto typesCharacter = ShortcutTexts::Describe(
        {.Issue = ShortcutIssue::Invalid, .Problem = ShortcutProblem::TypesACharacter}, "E");
    EXPECT_EQ(typesCharacter, Strings::Format("ShortcutTypesCharacter", "E"));
    EXPECT_FALSE(typesCharacter->contains("{0}"));
    EXPECT_TRUE(typesCharacter->contains("E"));

    // The name filled in is that of the owner, Music, and not that of the destination being
    // assigned. For a feature that is off it is the destination's own name.
    EXPECT_EQ(ShortcutTexts::Describe(
                  {.Destination = Agents, .Issue = ShortcutIssue::Duplicate, .DuplicateOf = Music}, ""),
              Strings::Format("ShortcutDuplicate", ShortcutTexts::Title(Music)));
    EXPECT_EQ(ShortcutTexts::Describe({.Destination = Agents, .Issue = ShortcutIssue::FeatureUnavailable}, ""),
              Strings::Format("ShortcutEnableFeature", ShortcutTexts::Title(Agents)));

    // Having a text does not make an entry a problem: a missing assignment and a feature that is
    // off are both described, yet neither counts as one.
    EXPECT_TRUE(ShortcutTexts::IsProblem({.Issue = ShortcutIssue::InUse}));
    EXPECT_FALSE(ShortcutTexts::IsProblem({.Issue = ShortcutIssue::FeatureUnavailable}));
    EXPECT_FALSE(ShortcutTexts::IsProblem({.Issue = ShortcutIssue::NotAssigned}));
}

TEST(ShortcutRecording, SavesTheFirstChordWithAKeyAndThenIgnoresEverything)
{
    Assigner assign;
    ShortcutRecording recording;
    const ShortcutChord current = ShortcutChord::Standard(Tray, Ctrl | Shift);

    // With nothing held, the caps show the current chord. As soon as modifiers are held, the caps
    // below show just these and the old key goes away.
    EXPECT_EQ(Look(recording.Caps(0, {}, current)),
              (QStringList{"Ctrl/Normal", "Shift/Normal", "4/Normal/square"}));
    // std::ref keeps the calls on this very object; a copy would collect the saved chords in a
    // list the test can't see.
    EXPECT_EQ(recording.KeyDown(17, Ctrl, {}, std::ref(assign)), ShortcutRecording::Step::Stay);
    EXPECT_EQ(Look(recording.Caps(Ctrl | Shift, {}, current)), (QStringList{"Ctrl/Normal", "Shift/Normal"}));

    EXPECT_EQ(recording.KeyDown('9', Ctrl | Shift, {}, std::ref(assign)), ShortcutRecording::Step::Saved);
    EXPECT_EQ(assign.Saved, (std::vector{ShortcutChord{'9', 5, "9"}}));
    EXPECT_EQ(Look(recording.Caps(Ctrl | Shift, {}, current)),
              (QStringList{"Ctrl/Saved", "Shift/Saved", "9/Saved/square"}));
    EXPECT_EQ(recording.Status(), Strings::Get("ShortcutPressKeys"));

    // On a fresh recording a bare Esc closes it. After a save it does nothing, and a second valid
    // chord does not replace the first.
    EXPECT_EQ(recording.KeyDown(27, 0, {}, std::ref(assign)), ShortcutRecording::Step::Stay);
    EXPECT_EQ(recording.KeyDown('6', Ctrl | Shift, {}, std::ref(assign)), ShortcutRecording::Step::Stay);
    EXPECT_EQ(assign.Saved.size(), 1u);
}

TEST(ShortcutRecording, KeepsARefusedChordRedUntilTheModifiersChange)
{
    // Gives Ctrl+Alt+K to Music beforehand, so that the same chord offered for Tray is refused as
    // a duplicate further down.
    Assigner assign{.Settings =
                        NavigationShortcutsSettings{}.With(Music, {ShortcutChord{'K', Ctrl | Alt, "K"}})};
    ShortcutRecording recording;
    const ShortcutChord current = ShortcutChord::Standard(Tray, Ctrl | Shift);

    EXPECT_EQ(recording.KeyDown('K', 0, {}, std::ref(assign)), ShortcutRecording::Step::Stay);
    EXPECT_EQ(recording.Status(), Strings::Get("ShortcutNeedsModifier"));
    EXPECT_EQ(Look(recording.Caps(0, {}, current)), QStringList{"K/Rejected/square"});
    // K goes up, but the modifiers are still the ones the chord was refused with, none, so the
    // message stays readable.
    recording.KeyUp(0);
    EXPECT_TRUE(recording.HasMessage());
    // A modifier going down forgets it.
    recording.KeyDown(17, Ctrl, {}, std::ref(assign));
    EXPECT_FALSE(recording.HasMessage());

    recording.KeyDown('K', Ctrl | Alt, {}, std::ref(assign));
    EXPECT_EQ(recording.Status(), Strings::Format("ShortcutDuplicate", ShortcutTexts::Title(Music)));
    // The same rule with modifiers: releasing K leaves Ctrl | Alt as it was and keeps the message,
    // while releasing Alt changes the set to Ctrl and drops it.
    recording.KeyUp(Ctrl | Alt);
    EXPECT_TRUE(recording.HasMessage());
    recording.KeyUp(Ctrl);
    EXPECT_FALSE(recording.HasMessage());

    // Esc with a modifier is a chord, and Windows keeps this one.
    EXPECT_EQ(recording.KeyDown(27, Ctrl, {}, std::ref(assign)), ShortcutRecording::Step::Stay);
    EXPECT_EQ(recording.Status(), Strings::Get("ShortcutReservedWindows"));

    assign.TypesACharacter = [](std::uint32_t key) { return key == 0xBA; };
    // The label function supplies the name in the message: the key types "ö", the label turns it
    // into "Ö", and the status must show that form.
    const auto label = [](std::uint32_t key) {
        return ShortcutKeys::Label(key, [](std::uint32_t) { return U'ö'; });
    };
    recording.KeyDown(0xBA, Ctrl | Alt, label, std::ref(assign));
    EXPECT_EQ(recording.Status(), Strings::Format("ShortcutTypesCharacter", QString::fromUtf8("Ö")));
    EXPECT_TRUE(assign.Saved.empty());
}

TEST(ShortcutRecording, ClosesOrClearsOnBareKeysAndShowsAnExampleWhenOff)
{
    Assigner assign;
    const struct {
        std::uint32_t key;
        ShortcutRecording::Step step;
    } cases[] = {
        {27, ShortcutRecording::Step::Close},
        {8, ShortcutRecording::Step::Clear},
        {46, ShortcutRecording::Step::Clear},
    };
    // Takes a new recording for each row, so that no state from an earlier key can decide the
    // step.
    for (const auto& [key, step] : cases)
        EXPECT_EQ(ShortcutRecording().KeyDown(key, 0, {}, std::ref(assign)), step) << key;
    EXPECT_TRUE(assign.Saved.empty());

    // No chord and switched off: the caps then show the example Ctrl+A as placeholders until a
    // modifier is held.
    const ShortcutBinding off{std::nullopt, false};
    EXPECT_EQ(Look(ShortcutRecording().Caps(0, off, {})),
              (QStringList{"Ctrl/Placeholder", "A/Placeholder/square"}));
    EXPECT_EQ(Look(ShortcutRecording().Caps(Alt, off, {})), QStringList{"Alt/Normal"});
    // '\x21' is 33, the Page Up key. Its cap is not square, unlike the caps with a single
    // character.
    EXPECT_EQ(Look(ShortcutRecording().Caps(0, {}, {'\x21', Ctrl | Alt, "Page Up"})),
              (QStringList{"Ctrl/Normal", "Alt/Normal", "Page Up/Normal"}));
}
