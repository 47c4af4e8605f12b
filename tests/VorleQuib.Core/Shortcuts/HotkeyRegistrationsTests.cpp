/*
 * Checks how planned shortcuts become system hotkeys, against a fake table that notes each call.
 * Apply compares a plan with what is held, releases and registers the difference, and returns
 * whether anything changed. The registration tests lead one object through several steps, so held
 * ids, refusals and log lines carry over from one step to the next. The later tests cover
 * ShortcutAssignment, which decides whether a chord may be stored, and the watch on presses that
 * the UI thread has not yet taken.
 */
#include "VorleQuib.Core/Shortcuts/HotkeyPresses.h"
#include "VorleQuib.Core/Shortcuts/HotkeyRegistrations.h"
#include "VorleQuib.Core/Shortcuts/NavigationShortcuts.h"
#include "VorleQuib.Core/Shortcuts/ShortcutAssignment.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::ShortcutModifiers;
using enum ShortcutDestination;

namespace {

/// The system's registration table, with chords that other programs hold.
struct FakeSystem {
    std::map<int, std::pair<std::uint32_t, std::uint32_t>> Held;
    std::set<std::uint32_t> TakenKeys;
    QStringList Calls;

    // The returned functions capture this, so the FakeSystem must stay in place while they are in
    // use. Both note the call before deciding, so a refused attempt shows in Calls too.
    HotkeySystem Api()
    {
        return {.Register =
                    [this](int id, std::uint32_t modifiers, std::uint32_t key) {
                        Calls << QString("+%1").arg(id);
                        // A taken key is refused whatever its modifiers, and Held stays as it was.
                        // 1409 is the Windows error for a hotkey that is already registered.
                        if (TakenKeys.contains(key))
                            return 1409;
                        Held[id] = {modifiers, key};
                        return 0;
                    },
                .Unregister =
                    [this](int id) {
                        Calls << QString("-%1").arg(id);
                        // 0 means success. erase returns how many entries went, so releasing an id
                        // that is not held answers 1.
                        return Held.erase(id) ? 0 : 1;
                    }};
    }
};

// The modifiers are taken from the settings themselves, so a test changes them in one place. An
// empty destination test leaves everything available.
std::vector<ShortcutPlanEntry> PlanOf(const NavigationShortcutsSettings& settings,
                                      DestinationTest available = {})
{
    return NavigationShortcuts::Plan(
        settings, {.Modifiers = settings.ResolvedDefaultModifiers(), .IsAvailable = std::move(available)});
}

} // namespace

TEST(HotkeyRegistrations, RegistersThePlanOnceAndSaysWhatItHolds)
{
    const LogCapture log;
    FakeSystem system;
    HotkeyRegistrations registrations;
    const auto plan = PlanOf({}, [](ShortcutDestination destination) { return destination != Agents; });

    EXPECT_TRUE(registrations.Apply(plan, system.Api()));
    EXPECT_EQ(system.Held.size(), 6u);
    // The settings count Ctrl as 1, Alt as 2 and Shift as 4, while the system has Alt as 1 and
    // Control as 2. So Ctrl + Shift goes from 5 to 6, and 0x4000 is MOD_NOREPEAT, which keeps a
    // held key from firing again.
    EXPECT_EQ(system.Held[1], std::pair(0x4006u, std::uint32_t('1')));
    // The id follows the destination and not the digit: without Agents, Terminal moves from 7 down
    // to 6 but stays id 7.
    EXPECT_EQ(system.Held[7], std::pair(0x4006u, std::uint32_t('6')));
    EXPECT_EQ(log.Lines(), QStringList{"hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Shift + 4, "
                                       "Clipboard=Ctrl + Shift + 5, Music=Ctrl + Shift + 2, "
                                       "Calendar=Ctrl + Shift + 3, Terminal=Ctrl + Shift + 6; "
                                       "feature off or not in this build: Agents"});
    EXPECT_EQ(registrations.Status(Agents).Issue, ShortcutIssue::FeatureUnavailable);

    // Nothing new: no call, no line, no change.
    system.Calls.clear();
    EXPECT_FALSE(registrations.Apply(plan, system.Api()));
    EXPECT_TRUE(system.Calls.isEmpty());
    EXPECT_EQ(log.Lines().size(), 1);

    // Another modifier set moves every chord; switching off releases them all.
    EXPECT_TRUE(registrations.Apply(PlanOf({.DefaultModifiers = Alt | Shift}), system.Api()));
    // Agents is available in this plan, so id 6 is held with digit 6. Alt + Shift is 2 + 4 in the
    // settings and 1 + 4 = 5 for the system.
    EXPECT_EQ(system.Held[6], std::pair(0x4005u, std::uint32_t('6')));
    EXPECT_TRUE(registrations.Apply(PlanOf({.IsEnabled = false}), system.Api()));
    EXPECT_TRUE(system.Held.empty());
    EXPECT_EQ(log.Lines().back(), "hotkeys: none registered");
}

TEST(HotkeyRegistrations, MarksARefusedChordInUseAndAsksAgainOnlyWhenTold)
{
    const LogCapture log;
    FakeSystem system{.TakenKeys = {'2'}};
    HotkeyRegistrations registrations;
    const auto plan = PlanOf({});

    EXPECT_TRUE(registrations.Apply(plan, system.Api()));
    // The status loses the chord once it is refused; the chord that was tried appears in the log.
    EXPECT_EQ(registrations.Status(Music),
              (ShortcutPlanEntry{.Destination = Music, .Issue = ShortcutIssue::InUse}));
    EXPECT_TRUE(log.Contains("hotkeys: Music (Ctrl + Shift + 2) was refused, error 1409 (already registered by "
                             "Windows or another app)"));
    EXPECT_TRUE(log.Lines().back().endsWith("Agents=Ctrl + Shift + 6, Terminal=Ctrl + Shift + 7; refused by "
                                            "Windows: Music=Ctrl + Shift + 2"));

    system.Calls.clear();
    // A refused chord is remembered, so applying the same plan again does not bother the system
    // with it.
    EXPECT_FALSE(registrations.Apply(plan, system.Api()));
    EXPECT_TRUE(system.Calls.isEmpty());

    // The user gives Music a chord of its own: tried at once.
    const auto own = PlanOf(NavigationShortcutsSettings{}.With(Music, {ShortcutChord{'M', Ctrl | Alt, "M"}}));
    EXPECT_TRUE(registrations.Apply(own, system.Api()));
    // There is no "-4", as Music was never held, and the six other chords are left alone.
    EXPECT_EQ(system.Calls, QStringList{"+4"});
    EXPECT_TRUE(registrations.Refused().empty());
    EXPECT_EQ(registrations.Status(Music).Chord, (ShortcutChord{'M', Ctrl | Alt, "M"}));

    // Back to the refused one, which is tried again once the refusals are forgotten.
    system.Calls.clear();
    registrations.Apply(plan, system.Api());
    // The own chord is released before the standard one is tried. That attempt happens, and fails
    // again, because the success in between has removed the old refusal.
    EXPECT_EQ(system.Calls, (QStringList{"-4", "+4"}));
    system.TakenKeys.clear();
    // A key that has become free is not noticed by itself: without this call Apply would go on
    // skipping Music.
    registrations.ClearRefused();
    EXPECT_TRUE(registrations.Apply(plan, system.Api()));
    EXPECT_EQ(registrations.Status(Music).Chord, ShortcutChord::Standard(Music, Ctrl | Shift));
}

TEST(HotkeyRegistrations, AChordThatTheSystemLetGoOfShowsInUseUntilToldToTryAgain)
{
    const LogCapture log;
    FakeSystem system;
    HotkeyRegistrations registrations;
    const auto plan = PlanOf({});
    registrations.Apply(plan, system.Api());

    // Lost takes the system's id and answers true when that id was held until now, so a repeated
    // report changes nothing.
    EXPECT_TRUE(registrations.Lost(HotkeyRegistrations::IdOf(Music)));
    EXPECT_FALSE(registrations.Lost(HotkeyRegistrations::IdOf(Music))) << "lost once";
    EXPECT_EQ(registrations.Status(Music),
              (ShortcutPlanEntry{.Destination = Music, .Issue = ShortcutIssue::InUse}));
    EXPECT_TRUE(log.Lines().back().endsWith("refused by Windows: Music=Ctrl + Shift + 2"))
        << log.Lines().back();
    system.Calls.clear();
    EXPECT_FALSE(registrations.Apply(plan, system.Api())) << "still counts as in use";
    EXPECT_TRUE(system.Calls.isEmpty());

    registrations.ClearRefused();
    EXPECT_TRUE(registrations.Apply(plan, system.Api()));
    // Lost has already struck the id from what is held, so Apply registers it without releasing it
    // first.
    EXPECT_EQ(system.Calls, QStringList{"+4"});
    EXPECT_EQ(registrations.Status(Music).Chord, ShortcutChord::Standard(Music, Ctrl | Shift));
}

TEST(HotkeyRegistrations, ReleasesEverythingForRecordingAndRegistersAgainAfter)
{
    FakeSystem system;
    HotkeyRegistrations registrations;
    const auto plan = PlanOf({});
    registrations.Apply(plan, system.Api());
    // Releases the ids but keeps the status, so Quib still shows its chord. The same plan must
    // afterwards register all seven again instead of passing as unchanged.
    registrations.UnregisterAll(system.Api());
    EXPECT_TRUE(system.Held.empty());
    EXPECT_EQ(registrations.Status(Quib).Chord, ShortcutChord::Standard(Quib, Ctrl | Shift));

    EXPECT_TRUE(registrations.Apply(plan, system.Api()));
    EXPECT_EQ(system.Held.size(), 7u);
    EXPECT_EQ(HotkeyRegistrations::NameOfId(1), "Quib");
    EXPECT_EQ(HotkeyRegistrations::NameOfId(7), "Terminal");
    // An id that belongs to no destination is named by its number, so a log line can still mention
    // it.
    EXPECT_EQ(HotkeyRegistrations::NameOfId(100), "100");
}

TEST(ShortcutAssignment, SavesOnlyUsableChordsAndKeepsStandardOnesFollowingTheDigits)
{
    const NavigationShortcutsSettings settings =
        NavigationShortcutsSettings{}.With(Agents, {ShortcutChord{'A', Ctrl | Alt, "A"}, true});
    const ShortcutChord free{'K', Ctrl | Alt, "K"};
    // Two fixed answers in place of the system's, to tell a refusal by the rules from a refusal by
    // the system.
    const ShortcutAssignmentContext canRegister{.CanRegister = [](const ShortcutChord&) { return true; }};
    const ShortcutAssignmentContext taken{.CanRegister = [](const ShortcutChord&) { return false; }};

    const ShortcutAssignment saved = ShortcutAssignment::Make(settings, free, Tray, canRegister);
    EXPECT_EQ(saved.Entry, (ShortcutPlanEntry{.Destination = Tray, .Chord = free}));
    // Stored is a whole copy of the settings with the new binding in it; for a refused chord it is
    // empty, so there is nothing to save.
    EXPECT_EQ(saved.Stored->Tray, (ShortcutBinding{free, true}));

    // Its own digit again: the binding follows the standard chord.
    const ShortcutAssignment standard = ShortcutAssignment::Make(settings.With(Tray, {free, false}),
                                                                 ShortcutChord{'4', 5, "4"}, Tray, canRegister);
    // 5 is Ctrl 1 + Shift 4, and 4 is Tray's digit. A default binding is stored in place of the
    // chord, which also switches the disabled binding on again.
    EXPECT_EQ(standard.Stored->Tray, ShortcutBinding{});

    // The first three rows would pass the system's test, so the rules alone refuse them. Quib has
    // no chord of its own, yet its standard one counts as taken.
    const struct {
        ShortcutChord chord;
        ShortcutAssignmentContext context;
        ShortcutPlanEntry entry;
    } refused[] = {
        {{'K', 0, "K"},
         canRegister,
         {.Destination = Tray, .Issue = ShortcutIssue::Invalid, .Problem = ShortcutProblem::NeedsModifier}},
        {{'A', Ctrl | Alt, "A"},
         canRegister,
         {.Destination = Tray, .Issue = ShortcutIssue::Duplicate, .DuplicateOf = Agents}},
        {{'1', Ctrl | Shift, "1"},
         canRegister,
         {.Destination = Tray, .Issue = ShortcutIssue::Duplicate, .DuplicateOf = Quib}},
        {free, taken, {.Destination = Tray, .Issue = ShortcutIssue::InUse}},
    };
    for (const auto& [chord, context, entry] : refused) {
        const ShortcutAssignment result = ShortcutAssignment::Make(settings, chord, Tray, context);
        EXPECT_EQ(result.Entry, entry) << chord.DisplayText();
        EXPECT_EQ(result.Stored, std::nullopt) << chord.DisplayText();
    }
    // With the shortcuts off the system is not asked.
    NavigationShortcutsSettings off = settings;
    off.IsEnabled = false;
    EXPECT_EQ(ShortcutAssignment::Make(off, free, Tray, taken).Entry.Chord, free);

    // Clearing keeps the own chord for later.
    const ShortcutAssignment cleared = ShortcutAssignment::Make(settings, std::nullopt, Agents, canRegister);
    EXPECT_EQ(cleared.Entry.Issue, ShortcutIssue::NotAssigned);
    EXPECT_EQ(cleared.Stored->Agents, (ShortcutBinding{ShortcutChord{'A', Ctrl | Alt, "A"}, false}));
}

TEST(ShortcutAssignment, RestoresDefaultsButKeepsTheSwitchAndTheModifiers)
{
    NavigationShortcutsSettings settings =
        NavigationShortcutsSettings{.IsEnabled = false, .DefaultModifiers = 6}
            .With(Music, {ShortcutChord{'K', 3, "K"}, false})
            .With(Terminal, {std::nullopt, false});
    const NavigationShortcutsSettings restored = settings.WithDefaultBindings();
    EXPECT_EQ(restored, (NavigationShortcutsSettings{.IsEnabled = false, .DefaultModifiers = 6}));
    // Ctrl + Shift is stored as no value, because a missing value resolves to it; Ctrl 1 + Alt 2
    // is stored as 3.
    EXPECT_EQ(restored.WithDefaultModifiers(Ctrl | Shift).DefaultModifiers, std::nullopt);
    EXPECT_EQ(restored.WithDefaultModifiers(Ctrl | Alt).DefaultModifiers, 3);
}

TEST(HotkeyPresses, TellsWhenTheUiThreadHasNotTakenTheLastPress)
{
    using std::chrono::milliseconds;
    const LogCapture log;
    HotkeyPresses presses;
    presses.Arrived(1, milliseconds(10'000));
    presses.Arrived(4, milliseconds(11'500));
    EXPECT_TRUE(log.Lines().isEmpty());
    // The wait counts from the oldest press not yet taken: 14,250 - 10,000 = 4,250 ms, shown as
    // 4.3 s. At 11,500 it was 1.5 s, too short for a line.
    presses.Arrived(4, milliseconds(14'250));
    EXPECT_EQ(log.Lines(),
              QStringList{"hotkeys: press Music arrived, but the app has not answered the previous press "
                          "for 4.3 s (the app's main thread is busy or stuck)"});
    EXPECT_EQ(presses.Pending(), 3);

    presses.Handled();
    presses.Handled();
    // Two handled presses and this dropped one settle the three that were pending. Were one left,
    // the press at 20,000 would report a long wait.
    presses.Dropped(100);
    EXPECT_TRUE(log.Contains("hotkeys: press 100 could not reach the UI thread"));
    // Counted afresh from the next press.
    presses.Arrived(2, milliseconds(20'000));
    presses.Arrived(2, milliseconds(21'000));
    EXPECT_EQ(log.Lines().size(), 2);

    // Presses thrown away with their queue are not waited for.
    presses.Forget();
    EXPECT_EQ(presses.Pending(), 0);
    // Had the press from 20,000 still counted, this one would have reported a wait of 10 s.
    presses.Arrived(3, milliseconds(30'000));
    EXPECT_EQ(log.Lines().size(), 2);
}
