/*
 * Checks how stored shortcut settings become a plan with one entry for each destination, holding
 * either a chord or the reason there is none. Settings are read from JSON or built with With,
 * planned, and mostly compared as short texts. A binding without its own chord gets a standard one
 * from the chosen modifiers and a digit, and that digit shifts with the destinations available.
 * Own chords are then checked against the other bindings and the rules for usable keys.
 */
#include "VorleQuib.Core/Shortcuts/NavigationShortcuts.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::ShortcutModifiers;
using enum ShortcutDestination;

namespace {

// The repairing read lets a test pass damaged JSON; "{}" gives the plain defaults.
NavigationShortcutsSettings Stored(const char* json)
{
    return FromJsonRepaired<NavigationShortcutsSettings>(Json::Parse(json));
}

// The set is captured by value, because the returned test is called after this function has ended.
DestinationTest AllBut(std::set<ShortcutDestination> off)
{
    return [off](ShortcutDestination destination) { return !off.contains(destination); };
}

// Both tests may be left empty: then no destination is unavailable and no chord counts as typing a
// character.
std::vector<ShortcutPlanEntry> PlanOf(const NavigationShortcutsSettings& settings,
                                      DestinationTest available = {}, AltGrTest altGr = {})
{
    return NavigationShortcuts::Plan(settings, {.Modifiers = settings.ResolvedDefaultModifiers(),
                                                .IsAvailable = std::move(available),
                                                .TypesACharacter = std::move(altGr)});
}

/// "Quib=Ctrl + Shift + 1" for a chord, else the issue's name.
QStringList Outcomes(const std::vector<ShortcutPlanEntry>& plan)
{
    QStringList outcomes;
    for (const ShortcutPlanEntry& entry : plan) {
        QString outcome = NameOf(entry.Destination) + "=";
        if (entry.Chord)
            outcome += entry.Chord->DisplayText();
        else
            outcome += NameOf(entry.Issue);
        // Added after a chord as well as after an issue, so a problem reported on a working chord
        // would fail the comparison.
        if (entry.Problem != ShortcutProblem::None)
            outcome += ":" + NameOf(entry.Problem);
        if (entry.DuplicateOf)
            outcome += ":" + NameOf(*entry.DuplicateOf);
        outcomes << outcome;
    }
    return outcomes;
}

ShortcutBinding Own(std::int32_t key, std::int32_t modifiers, const char* label)
{
    return {ShortcutChord{key, modifiers, label}, true};
}

} // namespace

TEST(NavigationShortcuts, StoresEveryBindingWithNullsAndRepairsWhatItCannotRead)
{
    const NavigationShortcutsSettings settings =
        NavigationShortcutsSettings{}.With(Music, Own('K', 3, "K")).With(Terminal, {std::nullopt, false});
    // Compared as text, which fixes the order of the members and the written nulls. 75 is the code
    // of 'K', and 3 is Ctrl 1 + Alt 2.
    EXPECT_EQ(ToJson(settings).Write(),
              R"({"isEnabled":true,"defaultModifiers":null,"quib":{"chord":null,"isEnabled":true},)"
              R"("tray":{"chord":null,"isEnabled":true},"clipboard":{"chord":null,"isEnabled":true},)"
              R"("music":{"chord":{"keyCode":75,"modifiers":3,"keyLabel":"K"},"isEnabled":true},)"
              R"("calendar":{"chord":null,"isEnabled":true},"agents":{"chord":null,"isEnabled":true},)"
              R"("terminal":{"chord":null,"isEnabled":false}})");
    EXPECT_EQ(FromJson<NavigationShortcutsSettings>(ToJson(settings)), settings);

    // Missing members keep their defaults; a damaged one takes its own.
    const NavigationShortcutsSettings read =
        Stored(R"({"defaultModifiers":6,"tray":{"isEnabled":false},"music":"loud","agents":null})");
    const NavigationShortcutsSettings expected{.DefaultModifiers = 6, .Tray = {std::nullopt, false}};
    // The text for music and the null for agents each give a default binding, while tray keeps its
    // stored false.
    EXPECT_EQ(read, expected);
}

TEST(NavigationShortcuts, PlansStandardDigitChordsWithTheChosenModifiers)
{
    // Entries follow the destinations' numbers, digits an order of their own: Music and Calendar
    // have 2 and 3, ahead of Tray with 4.
    EXPECT_EQ(Outcomes(PlanOf(Stored("{}"))),
              (QStringList{"Quib=Ctrl + Shift + 1", "Tray=Ctrl + Shift + 4", "Clipboard=Ctrl + Shift + 5",
                           "Music=Ctrl + Shift + 2", "Calendar=Ctrl + Shift + 3", "Agents=Ctrl + Shift + 6",
                           "Terminal=Ctrl + Shift + 7"}));
    EXPECT_EQ(Outcomes(PlanOf(Stored(R"({"defaultModifiers":6})")))[0], "Quib=Alt + Shift + 1");
    // Not one of the choices: as Ctrl + Shift.
    EXPECT_EQ(Stored(R"({"defaultModifiers":9})").ResolvedDefaultModifiers(), Ctrl | Shift);
    // 7 is Ctrl 1 + Alt 2 + Shift 4, whereas the 9 above contains a bit that is none of the three.
    EXPECT_EQ(Stored(R"({"defaultModifiers":7})").ResolvedDefaultModifiers(), Ctrl | Alt | Shift);

    const QStringList off = Outcomes(PlanOf(Stored(R"({"isEnabled":false})")));
    EXPECT_EQ(off.size(), 7);
    // Switching off keeps the seven entries in the plan, with neither a chord nor an issue.
    EXPECT_EQ(off.filter("=None").size(), 7);
}

TEST(NavigationShortcuts, AvailableDestinationsTakeTheLowDigitsWithoutGaps)
{
    EXPECT_EQ(Outcomes(PlanOf({}, AllBut({Music, Calendar}))),
              (QStringList{"Quib=Ctrl + Shift + 1", "Tray=Ctrl + Shift + 2", "Clipboard=Ctrl + Shift + 3",
                           "Music=FeatureUnavailable", "Calendar=FeatureUnavailable", "Agents=Ctrl + Shift + 4",
                           "Terminal=Ctrl + Shift + 5"}));
    const DigitFunction digits = NavigationShortcuts::Digits(AllBut({Music, Calendar}));
    // Unavailable destinations still get a digit, after the five available ones: Music 6 and
    // Calendar 7. The plan above gives them no chord all the same.
    EXPECT_EQ(digits(Music), 6);
    EXPECT_EQ(digits(Calendar), 7);
    // An unknown number gets digit 1 here, but no mode further down.
    EXPECT_EQ(digits(ShortcutDestination(9)), 1);
    EXPECT_EQ(NavigationShortcuts::DefaultDigit(Terminal), 7);
    EXPECT_EQ(NavigationShortcuts::Mode(Tray), VorleMode::Tray);
    EXPECT_EQ(NavigationShortcuts::Mode(Calendar), VorleMode::Calendar);
    EXPECT_EQ(NavigationShortcuts::Mode(ShortcutDestination(9)), std::nullopt);
}

TEST(NavigationShortcuts, GivesAChordToOneDestinationOnly)
{
    const ShortcutBinding k = Own('K', Ctrl | Alt, "K");
    // The lower number keeps the chord.
    EXPECT_EQ(Outcomes(PlanOf(NavigationShortcutsSettings{}.With(Agents, k).With(Tray, k)))[5],
              "Agents=Duplicate:Tray");
    // Another destination's standard chord counts too.
    EXPECT_EQ(Outcomes(PlanOf(NavigationShortcutsSettings{}.With(Terminal, Own('1', Ctrl | Shift, "1"))))[6],
              "Terminal=Duplicate:Quib");
    // A switched-off binding owns nothing.
    const NavigationShortcutsSettings disabledOwner =
        NavigationShortcutsSettings{}.With(Tray, {k.Chord, false}).With(Agents, k);
    EXPECT_EQ(Outcomes(PlanOf(disabledOwner))[5], "Agents=Ctrl + Alt + K");
    EXPECT_EQ(Outcomes(PlanOf(disabledOwner))[1], "Tray=NotAssigned");
    // The owner's feature is off: the chord goes to the next one, and registration decides.
    EXPECT_EQ(Outcomes(PlanOf(NavigationShortcutsSettings{}.With(Agents, k).With(Tray, k), AllBut({Tray})))[5],
              "Agents=Ctrl + Alt + K");

    const NavigationShortcutsSettings settings = NavigationShortcutsSettings{}.With(Music, k);
    // The label plays no part in the comparison, and the destination being edited, the second
    // argument, is never its own conflict. The last argument supplies the modifiers for standard
    // chords, which is how Alt + Shift + 3 finds Calendar.
    EXPECT_EQ(settings.AssignedTo({'K', Ctrl | Alt, "other label"}, Quib, Ctrl | Shift), Music);
    EXPECT_EQ(settings.AssignedTo({'K', Ctrl | Alt, "K"}, Music, Ctrl | Shift), std::nullopt);
    EXPECT_EQ(settings.AssignedTo({'3', Alt | Shift, "3"}, Quib, Alt | Shift), Calendar);
}

TEST(NavigationShortcuts, RefusesOnlyOwnChordsThatTypeACharacter)
{
    // Says yes to any key, so a chord it is asked about is refused. Quib's standard Ctrl + Alt + 1
    // passes nevertheless, as the check is for own chords.
    const auto typesEverything = [](std::uint32_t) { return true; };
    const NavigationShortcutsSettings settings =
        NavigationShortcutsSettings{.DefaultModifiers = Ctrl | Alt}.With(Tray, Own('E', Ctrl | Alt, "E"));
    const QStringList outcomes = Outcomes(PlanOf(settings, {}, typesEverything));
    EXPECT_EQ(outcomes[0], "Quib=Ctrl + Alt + 1");
    EXPECT_EQ(outcomes[1], "Tray=Invalid:TypesACharacter");
    EXPECT_EQ(Outcomes(PlanOf(NavigationShortcutsSettings{}.With(Clipboard, Own('V', Ctrl, "V"))))[2],
              "Clipboard=Invalid:ReservedByApps");
}

TEST(NavigationShortcuts, TreatsAnUnknownDestinationAsTheTerminal)
{
    const ShortcutBinding off{std::nullopt, false};
    const NavigationShortcutsSettings settings =
        NavigationShortcutsSettings{}.With(ShortcutDestination(42), off);
    EXPECT_EQ(settings.Terminal, off);
    // Reading -1 finds what was written under 42, as both end at Terminal; Agents shows that no
    // neighbour was touched.
    EXPECT_EQ(settings[ShortcutDestination(-1)], off);
    EXPECT_EQ(settings[Agents], ShortcutBinding{});
}
