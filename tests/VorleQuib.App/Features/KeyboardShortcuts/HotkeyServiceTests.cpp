#include "ShortcutFixture.h"

using namespace VorleQuib;

using namespace VorleQuib::Testing;

using HotkeyServiceTest = ShortcutFixture;

TEST_F(HotkeyServiceTest, RegistersTheStandardChordsOfThePresentFeaturesOnce)
{
    LogCapture log;
    service_.Start(*settings_);
    service_.Start(*settings_);

    // The present features take the low digits: Quib 1, Music 2, Tray 3.
    using Chord = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_EQ(shared_.Registered,
              (std::map<int, Chord>{{1, {CtrlShift, '1'}}, {2, {CtrlShift, '3'}}, {4, {CtrlShift, '2'}}}));
    EXPECT_EQ(log.Count("hotkeys: started, enabled=True, keyboard has AltGr=True"), 1);
    EXPECT_EQ(
        log.Count("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Shift + 3, Music=Ctrl + Shift + "
                  "2; feature off or not in this build: Clipboard, Calendar, Agents, Terminal"),
        1)
        << log.Lines().join('\n');
    EXPECT_EQ(service_.Status(ShortcutDestination::Agents).Issue, ShortcutIssue::FeatureUnavailable);
    EXPECT_TRUE(service_.IsInThisBuild(ShortcutDestination::Tray));
    EXPECT_FALSE(service_.IsInThisBuild(ShortcutDestination::Clipboard));

    // A change elsewhere in the document refreshes without a word when nothing changes.
    int changes = 0;
    QObject::connect(&service_, &HotkeyService::Changed, [&] { ++changes; });
    const int requests = shared_.Requests;
    settings_->SetValue("somethingElse", 3);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(shared_.Requests, requests);
    EXPECT_EQ(log.Count("hotkeys: registered"), 1);

    service_.Shutdown();
    service_.Shutdown();
    EXPECT_TRUE(shared_.Registered.empty());
}

TEST_F(HotkeyServiceTest, AChordHeldElsewhereIsInUseAndNotAskedForAgainUntilTheChordsChange)
{
    shared_.HeldElsewhere.insert({CtrlShift, '3'});
    LogCapture log;
    service_.Start(*settings_);
    EXPECT_EQ(service_.Status(ShortcutDestination::Tray).Issue, ShortcutIssue::InUse);
    EXPECT_EQ(
        log.Count("hotkeys: Tray (Ctrl + Shift + 3) was refused, error 1409 (already registered by Windows "
                  "or another app)"),
        1);
    EXPECT_TRUE(log.Contains("; refused by Windows: Tray=Ctrl + Shift + 3"));

    FeatureRegistry::RefreshLayout();
    settings_->SetValue("somethingElse", 3);
    EXPECT_EQ(log.Count("was refused"), 1);

    // Another modifier set is tried anew.
    service_.SetDefaultModifiers(6);
    EXPECT_EQ(service_.Status(ShortcutDestination::Tray).Issue, ShortcutIssue::None);
    EXPECT_EQ(shared_.Registered.at(2), std::pair(AltShift, std::uint32_t('3')));
    EXPECT_EQ(settings_->Root()["navigationShortcutsSettings"]["defaultModifiers"].Write(), "6");
    service_.SetDefaultModifiers(5);
    EXPECT_TRUE(settings_->Root()["navigationShortcutsSettings"]["defaultModifiers"].IsNull());
}

TEST_F(HotkeyServiceTest, APressTogglesItsWorkspaceOnTheUiThread)
{
    service_.Start(*settings_);
    LogCapture log;
    Press(1);
    EXPECT_EQ(ran_, QStringList{"toggle Quib"});
    EXPECT_TRUE(log.Contains("hotkeys: Quib pressed, running workspace.toggle:Quib"));

    // Music's feature has no command of that name.
    Press(4);
    EXPECT_TRUE(log.Contains("hotkeys: workspace.toggle:Music is not registered"));

    service_.SetEnabled(false);
    EXPECT_TRUE(shared_.Registered.empty());
    shared_.Pressed(2);
    RunPendingEvents();
    EXPECT_TRUE(log.Contains("hotkeys: Tray pressed, shortcuts are off"));
    EXPECT_EQ(ran_.size(), 1);
    EXPECT_EQ(service_.Status(ShortcutDestination::Tray),
              ShortcutPlanEntry{.Destination = ShortcutDestination::Tray});

    // A press still queued when the service stops goes with the queue and is not waited for after a restart.
    shared_.Pressed(2);
    EXPECT_EQ(service_.PendingPresses(), 1);
    service_.Shutdown();
    EXPECT_EQ(service_.PendingPresses(), 0);
    RunPendingEvents();
    EXPECT_EQ(log.Count("hotkeys: Tray pressed, shortcuts are off"), 1);
    service_.Start(*settings_);
    EXPECT_EQ(service_.PendingPresses(), 0);
}

TEST_F(HotkeyServiceTest, TheClipboardShortcutOpensTheShelfWhileItsWorkspaceIsOff)
{
    bool clipboardOn = false;
    Features([&](FeatureHost& host) {
        host.Workspaces[VorleMode::Clipboard].IsEnabled = [&](SettingsStore&) { return clipboardOn; };
        host.Workspaces[VorleMode::Calendar].IsEnabled = [](SettingsStore&) -> bool {
            throw std::runtime_error("broken");
        };
        host.Commands["clipboard.shelf"] = [this] { ran_ << "shelf"; };
        host.Commands["workspace.toggle:Clipboard"] = [this] { ran_ << "toggle Clipboard"; };
    });
    service_.Start(*settings_);
    EXPECT_FALSE(service_.IsAvailable(ShortcutDestination::Calendar));
    EXPECT_TRUE(service_.IsInThisBuild(ShortcutDestination::Calendar));
    ASSERT_TRUE(service_.IsAvailable(ShortcutDestination::Clipboard));
    Press(3);
    clipboardOn = true;
    Press(3);
    EXPECT_EQ(ran_, (QStringList{"shelf", "toggle Clipboard"}));

    // A filter that hides the clipboard workspace takes it away; one that fails is passed over.
    Features([&](FeatureHost& host) {
        host.Workspaces[VorleMode::Quib] = {};
        host.Workspaces[VorleMode::Clipboard] = {};
        host.WorkspaceFilters.push_back([](VorleMode mode) { return mode != VorleMode::Clipboard; });
        host.WorkspaceFilters.push_back([](VorleMode) -> bool { throw std::runtime_error("broken"); });
    });
    EXPECT_TRUE(service_.IsOn(ShortcutDestination::Clipboard));
    EXPECT_FALSE(service_.IsAvailable(ShortcutDestination::Clipboard));
    EXPECT_TRUE(service_.IsAvailable(ShortcutDestination::Quib));
}

TEST_F(HotkeyServiceTest, RecordingPausesTheShortcutsAndSavesWhatItMayUse)
{
    service_.Start(*settings_);
    service_.BeginCapture();
    EXPECT_TRUE(shared_.Registered.empty());

    const auto assign = [&](std::int32_t key, std::int32_t modifiers, ShortcutDestination destination) {
        return service_.Assign(ShortcutChord{key, modifiers, service_.KeyLabel(std::uint32_t(key))},
                               destination);
    };
    // Ctrl + Alt + E types a character here; Ctrl + Shift + 1 is the widget panel's; Ctrl + C is for apps.
    EXPECT_EQ(assign('E', 3, ShortcutDestination::Tray).Problem, ShortcutProblem::TypesACharacter);
    EXPECT_EQ(assign('1', 5, ShortcutDestination::Tray).DuplicateOf, ShortcutDestination::Quib);
    EXPECT_EQ(assign('C', 1, ShortcutDestination::Tray).Problem, ShortcutProblem::ReservedByApps);
    shared_.HeldElsewhere.insert({0x4003, 'J'});
    EXPECT_EQ(assign('J', 3, ShortcutDestination::Tray).Issue, ShortcutIssue::InUse);
    EXPECT_EQ(settings_->Root().Find("navigationShortcutsSettings"), nullptr) << "nothing was stored";

    const ShortcutPlanEntry saved = assign('K', 3, ShortcutDestination::Tray);
    EXPECT_EQ(saved.Issue, ShortcutIssue::None);
    EXPECT_TRUE(shared_.Registered.empty()) << "still recording";
    service_.EndCapture();
    EXPECT_EQ(shared_.Registered.at(2), std::pair(std::uint32_t(0x4003), std::uint32_t('K')));
    EXPECT_EQ(service_.ChordFor(ShortcutDestination::Tray).DisplayText(), "Ctrl + Alt + K");
    EXPECT_EQ(service_.KeyLabel(0xde), QString("Ä"));

    // The standard chord is stored as none, so that it follows the modifiers again.
    assign('3', 5, ShortcutDestination::Tray);
    EXPECT_EQ(service_.Settings().Tray, ShortcutBinding());

    // Clearing keeps the own chord but switches it off; restoring brings the standard chord back.
    assign('K', 3, ShortcutDestination::Tray);
    EXPECT_EQ(service_.Assign(std::nullopt, ShortcutDestination::Tray).Issue, ShortcutIssue::NotAssigned);
    EXPECT_FALSE(shared_.Registered.contains(2));
    EXPECT_EQ(service_.Settings().Tray.Chord->KeyCode, 'K');
    EXPECT_EQ(service_.Status(ShortcutDestination::Tray).Issue, ShortcutIssue::NotAssigned);
    service_.RestoreDefault(ShortcutDestination::Tray);
    EXPECT_EQ(shared_.Registered.at(2), std::pair(CtrlShift, std::uint32_t('3')));

    assign('K', 3, ShortcutDestination::Music);
    service_.SetEnabled(false);
    service_.RestoreAllDefaults();
    EXPECT_EQ(service_.Settings(), NavigationShortcutsSettings{.IsEnabled = false});
}
