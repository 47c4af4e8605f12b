/*
 * Drives the timer store, the alarm, the timer route view and the running countdown's presenter,
 * and checks what each does when a timer starts, pauses, is renamed or runs out. The first two
 * tests share the one store that ProductivityServices hands out, so they cancel their to-do timers
 * before they end. The third builds its own store on a manual clock, where time passes only when
 * the test advances it.
 */
#include "VorleQuib.App/Features/LiveActivities/LiveActivityCenter.h"
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Productivity/TimerAlarmPlayer.h"
#include "VorleQuib.App/Features/Timers/TimerActivities.h"
#include "VorleQuib.App/Features/Timers/TimerRoute.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "support/ManualScheduler.h"
#include "support/StandInVorleHost.h"

#include <QDir>
#include <QFile>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// The services hold on to the first settings store for the run, so every test shares this one.
SettingsStore& Settings()
{
    // Both statics last until the program ends. The folder is created first and so destroyed last,
    // after the store that was loaded from it.
    static TempFolder folder;
    static const std::unique_ptr<SettingsStore> store = SettingsStore::Load(folder.Path("settings.json"));
    ProductivityServices::Initialize(*store);
    return *store;
}

void ChangeTimerSettings(const std::function<void(TimerWidgetSettings&)>& change)
{
    // The callback gets the current settings by value and returns the edited copy, so fields that
    // a test doesn't touch keep what an earlier change gave them.
    Settings().Update<TimerWidgetSettings>(TimerWidgetSettings::Key, [&](TimerWidgetSettings settings) {
        change(settings);
        return settings;
    });
}

} // namespace

// First in this program: the timers are read from the file once, when the store is first asked for.
TEST(TimerServices, RingForATimerThatRanOutMeanwhileAndFollowTheSoundSettings)
{
    // The settings must be in place before Timers() is called, and so must the file below: its
    // entry says it is running, but its expiry lies in the past, so it loads as a timer that has
    // already run out.
    Settings();
    QDir().mkpath(AppPaths::Data());
    QFile file(AppPaths::Data("timers.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"version":2,"entries":[{"id":"5d2c3b7a-1f00-4c0e-9a6b-0c1d2e3f4a5b","label":"Tea",)"
        R"("totalSeconds":60,"remainingSeconds":60,"state":"running","expiresAt":"2020-01-01T00:00:00+00:00"}]})");
    // Closing flushes the buffered text to disk; the store could otherwise read an empty file.
    file.close();

    QuibTimersStore& timers = ProductivityServices::Timers();
    ASSERT_TRUE(timers.CurrentExpiredTimer());
    // No test has chosen a sound yet, so Sharp is what untouched settings give.
    EXPECT_EQ(ProductivityServices::Alarm().Ringing(), TimerExpirySound::Sharp);
    EXPECT_FALSE(ProductivityServices::WatchdogRunning()) << "nothing runs";

    // The alarm is already ringing here, so the new sound has to be taken up at once and not at
    // the next expiry.
    ChangeTimerSettings([](TimerWidgetSettings& s) { s.ExpirySound = TimerExpirySound::Wake; });
    EXPECT_EQ(ProductivityServices::Alarm().Ringing(), TimerExpirySound::Wake);
    // Muting leaves the timer expired, which is why switching the sound on again brings Wake back.
    ChangeTimerSettings([](TimerWidgetSettings& s) { s.PlaySound = false; });
    EXPECT_EQ(ProductivityServices::Alarm().Ringing(), std::nullopt);
    ChangeTimerSettings([](TimerWidgetSettings& s) { s.PlaySound = true; });
    EXPECT_EQ(ProductivityServices::Alarm().Ringing(), TimerExpirySound::Wake);

    timers.Cancel(timers.CurrentExpiredTimer()->Id);
    EXPECT_EQ(ProductivityServices::Alarm().Ringing(), std::nullopt);

    // The watchdog ticks exactly while a timer runs.
    const Guid todo = NewGuid();
    // The first toggle starts a five minute timer and the second pauses it. A paused timer stays
    // in the store, so it still has to be cancelled.
    timers.ToggleTodoTimer(todo, "Write", 5);
    EXPECT_TRUE(ProductivityServices::WatchdogRunning());
    timers.ToggleTodoTimer(todo, "Write", 5);
    EXPECT_FALSE(ProductivityServices::WatchdogRunning());
    timers.CancelTodoTimers(todo);
}

TEST(TimerRouteView, OffersAWayBackWithoutATimerAndKeepsItsNameBoxOnARename)
{
    Settings();
    static const int fonts = Fonts::LoadFolder(AppPaths::Program("Assets/Fonts"));
    EXPECT_GT(fonts, 0);
    QuibTimersStore& timers = ProductivityServices::Timers();
    Testing::StandInVorleHost host;
    Window shown{500, 140};
    // A new id matches no timer, which puts the view in the state where the selected timer is
    // gone.
    TimerRoute::SelectedTimerId = NewGuid();
    auto& view = shown.Root.Add<TimerRouteView>(timers, WorkspaceContext{Settings(), host, {1920, 1080}});
    shown.Layout();
    EXPECT_FALSE(ProductivityUI::FindDescendant(view, "Timer name"));
    EXPECT_TRUE(ProductivityUI::FindDescendant(view, "Back")) << "the message alone would leave no way out";

    const Guid todo = NewGuid();
    timers.ToggleTodoTimer(todo, "Essay", 25);
    // With no selection left, the view shows the to-do's timer. Refresh() is called because the
    // selection is a plain static that was changed from outside.
    TimerRoute::SelectedTimerId.reset();
    view.Refresh();
    shown.Layout();
    auto* box = dynamic_cast<TextBox*>(ProductivityUI::FindDescendant(view, "Timer name"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), "Essay");
    // No Refresh() follows: the view has to hear of the rename from the store, and keep the same
    // box so that focus and caret aren't lost.
    timers.RenameTodoTimer(todo, "Essay, part two");
    shown.Layout();
    EXPECT_EQ(ProductivityUI::FindDescendant(view, "Timer name"), box) << "a rename rebuilds nothing";
    EXPECT_EQ(box->Text(), "Essay, part two");

    timers.ToggleTodoTimer(todo, "Essay, part two", 25);
    shown.Layout();
    EXPECT_TRUE(ProductivityUI::FindDescendant(view, "Resume"));
    timers.CancelTodoTimers(todo);
}

TEST(TimerRunningPresenter, TellsTheHubOnceWhenTheCountdownChangesShape)
{
    Settings();
    ManualClock clock;
    ManualScheduler scheduler;
    QuibTimersStore timers(clock.Source(), scheduler);
    timers.ToggleTodoTimer(NewGuid(), "Essay", 10);
    TimerRunningPresenter presenter(timers);
    const std::unique_ptr<LiveActivityViews> views = presenter.CreateViews({});
    // Like a layer, which lays out (and updates its views) as soon as the hub changes.
    int invalidated = 0;
    const auto connection =
        QObject::connect(&LiveActivityCenter::Instance(), &LiveActivityCenter::Changed, [&] {
            // The update runs inside the signal that an update raised, so a presenter that
            // signalled again for the same shape would call itself without end.
            ++invalidated;
            views->Update({});
        });
    // The count covers all three updates. The text goes from 10:00 (five characters) to 9:59
    // (four) and then to 9:58 (four), so only the second update may signal.
    views->Update({});
    clock.Advance(1s);
    views->Update({});
    clock.Advance(1s);
    views->Update({});
    // The center outlives this test while the lambda refers to its locals, so the connection has
    // to end first.
    QObject::disconnect(connection);
    EXPECT_EQ(invalidated, 1) << "10:00 to 9:59 once, 9:59 to 9:58 not";
    // No layer has taken the wings into its tree here, so the test deletes them itself.
    delete views->LeftWing;
    delete views->RightWing;
}
