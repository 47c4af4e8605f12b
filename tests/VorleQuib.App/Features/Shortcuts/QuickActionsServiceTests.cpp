/*
 * Tests QuickActionsService against doubles for the radios, the energy saver, live captions and
 * the settings pages, and ShortcutRunner against a double for the shell. The radio and radio list
 * doubles answer through the event loop, so most service tests wait for a page, a log line or a
 * state instead of checking straight after a call. What the doubles answer lies in one FakeSystem
 * that a test changes as it goes, apart from each radio's own state and answer. ServiceFixture
 * wires them to the service and sees to the order in which they are taken down.
 */
#include "VorleQuib.App/Features/Shortcuts/QuickActionsService.h"
#include "VorleQuib.App/Features/Shortcuts/ShortcutRunner.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "support/SignalCount.h"
#include "support/Support.h"

#include <QDir>
#include <QTemporaryDir>

using namespace VorleQuib;

namespace {

// Queues the action on the owner's thread, so the caller returns before any answer comes. Qt drops
// what is queued for an object that is destroyed, so an answer cannot reach an owner that has
// gone.
void Later(QObject& owner, std::function<void()> action)
{
    QMetaObject::invokeMethod(&owner, std::move(action), Qt::QueuedConnection);
}

// A radio that answers a switch request with Answer and moves only if that is Allowed. The queued
// answer holds a bare pointer to the radio, so the radio has to live until it has run.
class FakeRadio final : public Radio {
public:
    FakeRadio(RadioKind kind, RadioState state) : kind_(kind), state_(state) {}

    RadioKind Kind() const override { return kind_; }
    RadioState State() const override { return state_; }
    // A refusal goes through done like any other answer; the failure callback is not used here.
    void SetState(RadioState target, QObject& owner, std::function<void(RadioAccess)> done, Failed) override
    {
        // The radio moves before done is called, so StateChanged comes ahead of the answer.
        Later(owner, [this, target, done] {
            if (Answer == RadioAccess::Allowed)
                Switch(target);
            done(Answer);
        });
    }

    /// As the system moves the switch.
    void Switch(RadioState state)
    {
        // Stored before the signal, so that a slot reading State() finds the new value.
        state_ = state;
        emit StateChanged();
    }

    // Public, so that a test can have one radio refuse while access as a whole is granted.
    RadioAccess Answer = RadioAccess::Allowed;

private:
    RadioKind kind_;
    RadioState state_;
};

// The state that the doubles share. They hold references to it, so it has to outlive the service,
// and a change made by a test counts from the next time a double reads it.
struct FakeSystem {
    std::vector<std::shared_ptr<FakeRadio>> Radios;
    RadioAccess Access = RadioAccess::Allowed;
    // Counted when the radios are asked for, not when the answer is delivered.
    int Enumerations = 0;
    QStringList Pages;
    // Atomic, as is the flag below, because the switches are read on the pool while the test goes
    // on in its own thread.
    std::atomic<int> Captions = 0;
    std::atomic<bool> CaptionsFail = false;
    /// Without one, the energy saver cannot be watched at all.
    bool PowerManager = false;
};

/// An energy saver that is on, whose change events the system refused.
class UnwatchedEnergySaver final : public EnergySaverMonitor {
public:
    bool IsOn() const override { return true; }
    QString EventsFailure() const override { return "the change event was refused"; }
};

// Hands out the radios of FakeSystem themselves, so a test that switches one acts on the very
// object the service holds.
class FakeRadioList final : public Radios {
public:
    explicit FakeRadioList(FakeSystem& system) : system_(system) {}

    void GetRadios(QObject& owner, std::function<void(std::vector<std::shared_ptr<Radio>>)> done,
                   Failed) override
    {
        ++system_.Enumerations;
        // The list is built when the queued call runs, so it holds the radios that System has at
        // that moment. The access answer below is read just as late.
        Later(owner, [this, done] { done({system_.Radios.begin(), system_.Radios.end()}); });
    }
    void RequestAccess(QObject& owner, std::function<void(RadioAccess)> done, Failed) override
    {
        Later(owner, [this, done] { done(system_.Access); });
    }

private:
    FakeSystem& system_;
};

// System stands before Service because the doubles and the lambdas refer to it. The lambdas
// capture this, so a fixture has to stay where it was built.
struct ServiceFixture {
    FakeSystem System;
    std::unique_ptr<QuickActionsService> Service;

    ServiceFixture()
    {
        Service = std::make_unique<QuickActionsService>(
            QuickActionsService::System{.RadioList = std::make_unique<FakeRadioList>(System),
                                        .EnergySaver = [this]() -> std::unique_ptr<EnergySaverMonitor> {
                                            // The service must turn this error into a log line and
                                            // still give the energy saver an entry in its state.
                                            if (!System.PowerManager)
                                                throw SystemSwitchError("no power manager");
                                            return std::make_unique<UnwatchedEnergySaver>();
                                        },
                                        .AirplaneModeOn = [] { return false; },
                                        .LiveCaptionsProcesses = [this] { return System.Captions.load(); },
                                        .ToggleLiveCaptions =
                                            [this] {
                                                if (System.CaptionsFail)
                                                    throw SystemSwitchError("not installed");
                                                // Live captions count as on while a process of
                                                // theirs runs, so the toggle goes between none and
                                                // one.
                                                System.Captions = System.Captions ? 0 : 1;
                                            },
                                        .OpenPage =
                                            [this](const QString& uri) {
                                                System.Pages << uri;
                                                // An empty answer carries no error text, so the page
                                                // counts as opened.
                                                return std::optional<QString>();
                                            },
                                        .CaptionsSettle = 0.05s});
    }

    /// The switches are read on the pool with this fixture's doubles: what is still running ends first.
    ~ServiceFixture()
    {
        // Reset by hand and not left to the member's own destruction: the drain has to come after
        // the service is gone and before System goes.
        Service.reset();
        EXPECT_TRUE(Background::Drain(10s));
    }

    void Settle() { RunPendingEvents(); }
    // Refreshes and waits until the radios were asked for again and the state has its five
    // entries. After an earlier refresh the five are already there, and then the count is what
    // tells that a new one began. The events run last let queued answers arrive.
    void RefreshAndWait()
    {
        // Taken before the call, because Refresh asks for the radios before it returns.
        const int before = System.Enumerations;
        Service->Refresh();
        EXPECT_TRUE(WaitUntil([&] { return System.Enumerations > before && Service->State().size() == 5; }));
        Settle();
    }
};

} // namespace

TEST(QuickActionsService, ReadsRadiosAndRaisesChangedOnlyForAChange)
{
    ServiceFixture fixture;
    auto wifi = std::make_shared<FakeRadio>(RadioKind::WiFi, RadioState::Off);
    fixture.System.Radios = {wifi};
    SignalCount changed(fixture.Service.get(), &QuickActionsService::Changed);
    LogCapture log;
    fixture.RefreshAndWait();
    // Everything off, as a missing entry already reads: no change to announce.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(fixture.Service->IsOn(QuickAction::Wifi));
    EXPECT_FALSE(fixture.Service->State().contains(QuickAction::NightLight));
    EXPECT_TRUE(log.Contains("quick actions: no energy saver events: no power manager"));

    // No events are run between the switch and the checks, so the service has to take up the
    // radio's signal at once, without a refresh.
    wifi->Switch(RadioState::On);
    EXPECT_TRUE(fixture.Service->IsOn(QuickAction::Wifi));
    EXPECT_EQ(changed.count(), 1);
}

TEST(QuickActionsService, SaysWhenTheEnergySaversChangesWillNotComeAndStillReadsIt)
{
    ServiceFixture fixture;
    // Set after the service was built, which works because the factory reads the flag when it is
    // called and not when it is handed over.
    fixture.System.PowerManager = true;
    LogCapture log;
    fixture.RefreshAndWait();
    EXPECT_TRUE(log.Contains("quick actions: no energy saver events: the change event was refused"));
    EXPECT_TRUE(fixture.Service->IsOn(QuickAction::EnergySaver));
}

TEST(QuickActionsService, IgnoresARefreshWhileOneRuns)
{
    ServiceFixture fixture;
    fixture.Service->Refresh();
    // The first refresh cannot have ended: its radios arrive through the event loop, which has not
    // run since.
    fixture.Service->Refresh();
    EXPECT_EQ(fixture.System.Enumerations, 1);
    // Lets the one refresh finish before the fixture is taken down.
    EXPECT_TRUE(WaitUntil([&] { return fixture.Service->State().size() == 5; }));
}

TEST(QuickActionsService, SwitchesEveryRadioOfAKind)
{
    ServiceFixture fixture;
    auto first = std::make_shared<FakeRadio>(RadioKind::Bluetooth, RadioState::On);
    auto second = std::make_shared<FakeRadio>(RadioKind::Bluetooth, RadioState::Off);
    fixture.System.Radios = {first, second};
    fixture.RefreshAndWait();
    // One of the two radios is on, and that is enough for the kind to count as on. Run therefore
    // aims for off, and both radios must end up off, including the one that already was.
    EXPECT_TRUE(fixture.Service->IsOn(QuickAction::Bluetooth));

    LogCapture log;
    fixture.Service->Run(QuickAction::Bluetooth);
    EXPECT_TRUE(WaitUntil([&] { return log.Contains("quick action radio Bluetooth -> Off: ok"); }));
    EXPECT_EQ(first->State(), RadioState::Off);
    EXPECT_EQ(second->State(), RadioState::Off);
    EXPECT_FALSE(fixture.Service->IsOn(QuickAction::Bluetooth));
    EXPECT_TRUE(fixture.System.Pages.isEmpty());
}

TEST(QuickActionsService, OpensTheSettingsPageWhereASwitchCannotMove)
{
    {
        // No Wi-Fi radio at all: the radios are asked again, then the page opens.
        ServiceFixture fixture;
        fixture.RefreshAndWait();
        fixture.Service->Run(QuickAction::Wifi);
        EXPECT_TRUE(WaitUntil([&] { return !fixture.System.Pages.isEmpty(); }));
        // One enumeration from RefreshAndWait and one from Run, which looks again before it gives
        // up on finding a radio.
        EXPECT_EQ(fixture.System.Enumerations, 2);
        EXPECT_EQ(fixture.System.Pages, QStringList{"ms-settings:network-wifi"});
    }
    {
        // The user refuses access: nothing moves and the toggle logs nothing.
        ServiceFixture fixture;
        auto wifi = std::make_shared<FakeRadio>(RadioKind::WiFi, RadioState::On);
        fixture.System.Radios = {wifi};
        // Access is refused as a whole, so no radio is asked to switch. That is why the log has no
        // radio line, unlike in the next case.
        fixture.System.Access = RadioAccess::DeniedByUser;
        fixture.RefreshAndWait();
        LogCapture log;
        fixture.Service->Run(QuickAction::Wifi);
        EXPECT_TRUE(WaitUntil([&] { return !fixture.System.Pages.isEmpty(); }));
        EXPECT_EQ(wifi->State(), RadioState::On);
        EXPECT_FALSE(log.Contains("quick action radio"));
    }
    {
        // The system refuses one radio's switch.
        ServiceFixture fixture;
        auto wifi = std::make_shared<FakeRadio>(RadioKind::WiFi, RadioState::Off);
        // Access is granted here, and the refusal comes from the radio's own answer. The attempt
        // is therefore logged as refused before the page opens.
        wifi->Answer = RadioAccess::DeniedBySystem;
        fixture.System.Radios = {wifi};
        fixture.RefreshAndWait();
        LogCapture log;
        fixture.Service->Run(QuickAction::Wifi);
        EXPECT_TRUE(WaitUntil([&] { return !fixture.System.Pages.isEmpty(); }));
        EXPECT_TRUE(log.Contains("quick action radio WiFi -> On: refused"));
    }
    for (const QuickAction action : {QuickAction::NightLight, QuickAction::Accessibility,
                                     QuickAction::AirplaneMode, QuickAction::EnergySaver}) {
        ServiceFixture fixture;
        fixture.Service->Run(action);
        // Checked without a wait: for these actions the page opens within Run itself.
        EXPECT_EQ(fixture.System.Pages, QStringList{QuickActions::SettingsUri(action)}) << NameOf(action);
        // Nothing here calls Refresh, yet a reading of the switches must come in. The wait lets it
        // arrive before the fixture goes.
        EXPECT_TRUE(WaitUntil([&] { return fixture.Service->State().contains(QuickAction::AirplaneMode); }));
    }
}

TEST(QuickActionsService, TogglesLiveCaptionsAndReadsThemAfterASettle)
{
    ServiceFixture fixture;
    fixture.RefreshAndWait();
    fixture.Service->Run(QuickAction::LiveCaptions);
    // The toggle changes the process count, but the service reads it after the settle time of 0.05
    // seconds, so the new state has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return fixture.Service->IsOn(QuickAction::LiveCaptions); }));
    fixture.Service->Run(QuickAction::LiveCaptions);
    EXPECT_TRUE(WaitUntil([&] { return !fixture.Service->IsOn(QuickAction::LiveCaptions); }));
    EXPECT_TRUE(fixture.System.Pages.isEmpty());

    LogCapture log;
    // From now on the toggle throws. The service must log the error's text and fall back to the
    // settings page.
    fixture.System.CaptionsFail = true;
    fixture.Service->Run(QuickAction::LiveCaptions);
    EXPECT_TRUE(WaitUntil([&] { return !fixture.System.Pages.isEmpty(); }));
    EXPECT_TRUE(log.Contains("quick action live captions failed: not installed"));
    EXPECT_EQ(fixture.System.Pages, QStringList{"ms-settings:easeofaccess-closedcaptioning"});
}

TEST(ShortcutRunner, HandsPlansToTheShellAndLogsWhatItRefuses)
{
    QTemporaryDir folder;
    // No tool.exe is ever made. The folder alone is real, and that is what the working folder
    // depends on.
    const QString program = QDir::toNativeSeparators(folder.filePath("tool.exe"));
    std::vector<ShellTarget> opened;
    // Records each target before it decides, so refused ones are in the list too. A text is the
    // shell's error, and nullopt means it opened. The word missing in the path picks the failure.
    const auto open = [&](const ShellTarget& target) -> std::optional<QString> {
        opened.push_back(target);
        if (target.File.contains("missing"))
            return QString("The system cannot find the file specified.");
        return std::nullopt;
    };
    LogCapture log;
    EXPECT_TRUE(ShortcutRunner::Run({"Tool", program, " -v "}, open));
    ASSERT_EQ(opened.size(), 1U);
    // The blanks around the arguments are trimmed, and the working folder is the one that holds
    // the program.
    EXPECT_EQ(opened[0].Arguments, "-v");
    EXPECT_EQ(opened[0].WorkingFolder, QDir::toNativeSeparators(folder.path()));

    // A folder that does not exist is not handed on.
    EXPECT_FALSE(
        ShortcutRunner::Run({"Gone", QDir::toNativeSeparators(folder.filePath("missing/x.exe")), {}}, open));
    // The target still went to the shell, just without a working folder, and the shell's own error
    // is what the log shows.
    EXPECT_EQ(opened.back().WorkingFolder, std::nullopt);
    EXPECT_TRUE(log.Contains("shortcut 'Gone' failed: The system cannot find the file specified."));

    // Nothing to launch: nothing opened, nothing logged.
    const std::size_t before = opened.size();
    // A path of blanks counts as empty, so Run gives false before it reaches the shell.
    EXPECT_FALSE(ShortcutRunner::Run({"Blank", "  ", {}}, open));
    EXPECT_EQ(opened.size(), before);
    EXPECT_EQ(log.Count("shortcut 'Blank'"), 0);
}
