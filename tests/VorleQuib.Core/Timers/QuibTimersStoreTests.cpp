/*
 * Checks the store of countdown timers: how timers start, pause, expire and ring, and how they are
 * saved and loaded. The fixture's clock, scheduler, alarm and text outlive the stores built on
 * them, so calling `Make` again acts like a restart that reads what the last store wrote. Expiry
 * takes two steps: the clock moves, then the planned call or `ProcessDueTimers` looks for due
 * timers. Most tests keep the saved text in memory; the one on damaged files and failed writes
 * uses a real folder. The last test covers reading the timer settings.
 */
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"
#include "support/ManualScheduler.h"
#include "support/Support.h"

#include <QDir>

using namespace VorleQuib;

namespace {

// Keeps the alarm's present state rather than a list of calls: an empty `ringing` means silence,
// and a repeated `Start` just replaces the sound.
class RecordingAlarm : public ITimerAlarm {
public:
    void Start(TimerExpirySound sound) override { ringing = sound; }
    void Stop() override { ringing.reset(); }
    void Preview(TimerExpirySound sound) override { previews.push_back(sound); }

    std::optional<TimerExpirySound> ringing;
    std::vector<TimerExpirySound> previews;
};

/// A persistence whose text the test reads and writes.
class SharedText : public IQuibTimersPersistence {
public:
    explicit SharedText(std::optional<QString>& text) : text_(text) {}
    std::optional<QString> Read() override { return text_; }
    void Write(const QString& text) override { text_ = text; }

private:
    // A reference, so the text survives the store that owns this object, and a test can look at it
    // or replace it. The text must outlive the store.
    std::optional<QString>& text_;
};

struct Fixture {
    std::unique_ptr<QuibTimersStore> Make()
    {
        // The store owns its persistence but gets the alarm as a plain pointer and reads `sound`
        // through the callback. Each of them lives in the fixture, which must therefore outlive
        // the store.
        auto store = std::make_unique<QuibTimersStore>(
            clock.Source(), scheduler, std::make_unique<SharedText>(file), &alarm, [this] { return sound; });
        // Connected once the store is built, so `changes` counts nothing raised while it loads.
        QObject::connect(store.get(), &QuibTimersStore::Changed, [this] { ++changes; });
        return store;
    }

    ManualClock clock;
    ManualScheduler scheduler;
    RecordingAlarm alarm;
    std::optional<QString> file;
    bool sound = true;
    int changes = 0;
};

const Guid TodoA = *ParseGuid(u"aaaaaaaa-0000-4000-8000-000000000001");
const Guid TodoB = *ParseGuid(u"bbbbbbbb-0000-4000-8000-000000000002");

} // namespace

TEST(QuibTimersStore, TogglesATodosTimerThroughItsStates)
{
    Fixture f;
    auto store = f.Make();
    // Minutes run from 1 to 180. Just outside that range, at 0 and 181, no timer is made and
    // nothing is raised.
    store->ToggleTodoTimer(TodoA, "x", 0);
    store->ToggleTodoTimer(TodoA, "x", 181);
    EXPECT_TRUE(store->Timers().empty());
    EXPECT_EQ(f.changes, 0);

    store->ToggleTodoTimer(TodoA, "  Write  ", 180);
    // A reference into the store's own list, which is why the later toggles show through it. It is
    // not read again once a second timer is added; the checks after that look the timers up by
    // to-do.
    const TimerEntry& timer = store->Timers().at(0);
    EXPECT_EQ(timer.Label, "Write");
    EXPECT_EQ(timer.TotalSeconds, 10'800);
    EXPECT_EQ(timer.State, TimerState::Running);

    // 10,800 - 100.5 leaves 10,699.5 s, which pausing rounds up to 10,700. The 5 minutes passed in
    // the next call are ignored.
    f.clock.Advance(100.5s);
    store->ToggleTodoTimer(TodoA, "Write", 5);
    EXPECT_EQ(timer.State, TimerState::Paused);
    EXPECT_EQ(timer.RemainingSeconds, 10'700);
    // Resuming keeps the time left, whatever the minutes say now.
    store->ToggleTodoTimer(TodoA, "Write", 5);
    EXPECT_EQ(timer.State, TimerState::Running);
    EXPECT_EQ(store->RemainingSeconds(timer), 10'700);

    // Starting another to-do's timer pauses this one.
    store->ToggleTodoTimer(TodoB, "Read", 1);
    EXPECT_EQ(store->TodoTimer(TodoA)->State, TimerState::Paused);
    EXPECT_EQ(store->TodoTimer(TodoB)->State, TimerState::Running);
    EXPECT_EQ(store->PrimaryTimer()->TodoTaskID, TodoB);
}

TEST(QuibTimersStore, PlansOneDeadlineAndRingsWithTheChosenSound)
{
    Fixture f;
    auto store = f.Make();
    store->ToggleTodoTimer(TodoA, "A", 1);
    ASSERT_TRUE(f.scheduler.Pending());
    EXPECT_NEAR(f.scheduler.Pending()->Delay.count(), 60, 0.01);

    // A call that comes early finds nothing due: nothing is saved or raised, and it plans again.
    const int changes = f.changes;
    const auto saved = f.file;
    f.clock.Advance(30s);
    f.scheduler.Pending()->Action();
    EXPECT_EQ(f.changes, changes);
    EXPECT_EQ(f.file, saved);
    EXPECT_NEAR(f.scheduler.Pending()->Delay.count(), 30, 0.01);

    // 30 s and 31 s make 61, one past the end of the 60 s timer.
    f.clock.Advance(31s);
    f.scheduler.Pending()->Action();
    EXPECT_EQ(store->CurrentExpiredTimer()->TodoTaskID, TodoA);
    EXPECT_EQ(f.alarm.ringing, TimerExpirySound::Sharp);
    // With the only timer expired there is no further deadline to plan.
    EXPECT_FALSE(f.scheduler.Pending());

    f.sound = false;
    // Nothing tells the store that the flag has changed, so the alarm follows it when
    // `RefreshAlarm` is called.
    store->RefreshAlarm();
    EXPECT_FALSE(f.alarm.ringing);
    f.sound = true;
    // Rings again first, so that the silence checked below comes from the toggle and not from the
    // switched-off sound.
    store->RefreshAlarm();
    // Toggling the expired timer arms it again with the new minutes and silences the alarm.
    store->ToggleTodoTimer(TodoA, "A", 3);
    EXPECT_FALSE(f.alarm.ringing);
    EXPECT_EQ(store->RemainingSeconds(*store->TimerOfTodo(TodoA)), 180);
    EXPECT_TRUE(store->ExpiredTimerIds().empty());
}

TEST(QuibTimersStore, ExpiresTimersDueTogetherInListOrder)
{
    Fixture f;
    f.file = QString(
        R"({"entries":[)"
        R"({"id":"11111111-0000-4000-8000-000000000001","label":"one","totalSeconds":60,"remainingSeconds":60,"state":"paused"},)"
        R"({"id":"22222222-0000-4000-8000-000000000002","label":"two","totalSeconds":60,"remainingSeconds":60,"state":"paused"}]})");
    auto store = f.Make();
    const Guid one = store->Timers()[0].Id, two = store->Timers()[1].Id;
    // Started in reverse, so that list order and starting order differ and the expected `one, two`
    // can only come from the list. Timers without a to-do also run side by side here: neither
    // start pauses the other.
    store->Start(two);
    store->Start(one);
    // Started in the same instant, so due at the same instant.
    f.clock.Advance(60s);
    store->ProcessDueTimers();
    EXPECT_EQ(store->ExpiredTimerIds(), (std::vector<Guid>{one, two}));
    store->Cancel(one);
    EXPECT_TRUE(f.alarm.ringing) << "the second still waits";
    // Repeating takes the last expired timer out of the queue, which stops the alarm, and runs it
    // again for its full 60 s.
    store->Repeat(two);
    EXPECT_FALSE(f.alarm.ringing);
    EXPECT_EQ(store->Find(two)->State, TimerState::Running);
    EXPECT_EQ(store->RemainingSeconds(*store->Find(two)), 60);

    // A timer started with nothing left runs for a second.
    f.file = QString(
        R"({"entries":[{"id":"33333333-0000-4000-8000-000000000003","totalSeconds":60,"state":"paused"}]})");
    auto empty = f.Make();
    const Guid three = empty->Timers()[0].Id;
    empty->Start(three);
    f.clock.Advance(0.5s);
    empty->ProcessDueTimers();
    EXPECT_EQ(empty->Find(three)->State, TimerState::Running);
    f.clock.Advance(0.5s);
    empty->ProcessDueTimers();
    EXPECT_EQ(empty->Find(three)->State, TimerState::Expired);
}

TEST(QuibTimersStore, WritesTheFileCompactlyAndReadsItBack)
{
    Fixture f;
    // Half a second in ticks of 100 ns, so the saved start time has a fraction to show.
    f.clock.Time += Ticks(5'000'000);
    {
        auto store = f.Make();
        store->ToggleTodoTimer(TodoA, QString::fromUtf8("Café <b>"), 2);
    }
    const QString text = *f.file;
    EXPECT_TRUE(text.startsWith(R"({"version":2,"entries":[{"id":")")) << text;
    // Letters beyond ASCII, angle brackets and the plus sign are written as escapes. The
    // comparison ignores case because the hex digits of an escape may be in either.
    EXPECT_TRUE(text.contains(R"("label":"Caf\u00E9 \u003Cb\u003E")", Qt::CaseInsensitive)) << text;
    EXPECT_TRUE(text.contains(R"("state":"running","startedAt":"2026-03-02T12:00:00.5\u002B00:00")")) << text;
    EXPECT_TRUE(text.contains(R"("todoTaskID":"aaaaaaaa-0000-4000-8000-000000000001"}],"expiredTimerIDs":[]})"))
        << text;

    // Back after its end: expired at once, listed, and ringing.
    f.clock.Advance(10min);
    f.changes = 0;
    auto store = f.Make();
    ASSERT_EQ(store->Timers().size(), 1u);
    EXPECT_EQ(store->Timers()[0].State, TimerState::Expired);
    EXPECT_EQ(store->Timers()[0].RemainingSeconds, 0);
    EXPECT_EQ(store->ExpiredTimerIds().size(), 1u);
    EXPECT_EQ(f.alarm.ringing, TimerExpirySound::Sharp);
    EXPECT_EQ(f.changes, 0);
}

TEST(QuibTimersStore, LoadsNothingFromAFileOfTheWrongShape)
{
    // `%1` takes the state as raw JSON, quotes included, so a case can also put a bare number
    // there.
    const QString entry = R"({"id":"11111111-0000-4000-8000-000000000001","totalSeconds":60,"state":%1})";
    // State names are read in any case, but an unknown name or a number drops the entry. Two
    // entries with the same id load as one. Cut-off JSON, or a list at the top, loads nothing.
    const struct {
        QString Text;
        std::size_t Timers;
    } cases[] = {
        {R"({"entries":[)" + entry.arg(R"("PAUSED")") + "]}", 1},
        {R"({"entries":[)" + entry.arg(R"("stopped")") + "]}", 0},
        {R"({"entries":[)" + entry.arg("1") + "]}", 0},
        {R"({"entries":[)" + entry.arg(R"("paused")") + "," + entry.arg(R"("running")") + "]}", 1},
        {R"({"entries":[{"id":"{11111111-0000-4000-8000-000000000001}"}]})", 0},
        {R"({"entries":[)", 0},
        {"[]", 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.file = c.Text;
        auto store = f.Make();
        EXPECT_EQ(store->Timers().size(), c.Timers) << c.Text.toStdString();
        if (c.Timers) {
            // For the repeated id this shows that the first entry wins: the second one says
            // `running`.
            EXPECT_EQ(store->Timers()[0].State, TimerState::Paused);
        }
    }
}

TEST(QuibTimersStore, KeepsAnUnreadableFileAndLogsFailedWrites)
{
    TempFolder folder;
    const QString path = folder.Write("data/timers.json", "{broken");
    ManualClock clock;
    ManualScheduler scheduler;
    LogCapture log;
    QuibTimersStore store(clock.Source(), scheduler,
                          std::make_unique<FileQuibTimersPersistence>(path, clock.Source()));
    EXPECT_TRUE(store.Timers().empty());
    EXPECT_EQ(folder.Read("data/timers.json"), "{broken") << "nothing is written before the first change";

    store.ToggleTodoTimer(TodoA, "A", 1);
    // The first save moves the unreadable text to a file of its own before writing, so its content
    // is still there to recover.
    const QStringList kept = QDir(folder.Path("data")).entryList({"timers.json.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(folder.Read("data/" + kept[0]), "{broken");
    EXPECT_TRUE(folder.Read("data/timers.json").startsWith(R"({"version":2)"));

    // A folder where the file should be: every failed save is logged, the timers live on.
    QFile::remove(path);
    // Making a folder inside turns `path` itself into a folder that is not empty, so no file can
    // take its place.
    QDir().mkpath(path + "/blocked");
    store.Pause(store.Timers()[0].Id);
    store.Start(store.Timers()[0].Id);
    // One failed save for the pause and one for the start. Neither undoes the change in memory.
    EXPECT_EQ(log.Count("timers: cannot save "), 2);
    EXPECT_EQ(store.Timers()[0].State, TimerState::Running);
}

TEST(QuibTimersStore, KeepsLengthsFocusAndCancellationsToTheRules)
{
    Fixture f;
    auto store = f.Make();
    // Cancelling for a to-do that has no timer must be silent: no change is raised and nothing is
    // written.
    store->CancelTodoTimers(TodoA);
    EXPECT_EQ(f.changes, 0);
    EXPECT_FALSE(f.file);

    store->ToggleTodoTimer(TodoA, "A", 10);
    const Guid a = store->TimerOfTodo(TodoA)->Id;
    // One second of running is enough to fix the length: the timer stays at 10 x 60 = 600 s
    // although 20 minutes are asked for.
    f.clock.Advance(1s);
    store->Pause(a);
    store->UpdateTodoTimerDuration(TodoA, 20);
    EXPECT_EQ(store->Find(a)->TotalSeconds, 600) << "it has run";

    store->ToggleTodoTimer(TodoB, "B", 10);
    const Guid b = store->TimerOfTodo(TodoB)->Id;
    store->Pause(b);
    store->Cancel(b);
    // The first toggle starts a new timer and the second pauses it with no clock time between, so
    // its full length is left and can still change to 20 x 60 = 1200 s.
    store->ToggleTodoTimer(TodoB, "B", 10);
    store->ToggleTodoTimer(TodoB, "B", 10);
    // Started and paused at the same instant: untouched as far as the length goes.
    store->UpdateTodoTimerDuration(TodoB, 20);
    EXPECT_EQ(store->TimerOfTodo(TodoB)->TotalSeconds, 1200);

    EXPECT_TRUE(store->EnterFocus(a));
    // Refusing an unknown id leaves the focus on `a` as it was.
    EXPECT_FALSE(store->EnterFocus(NewGuid()));
    store->Cancel(a);
    EXPECT_TRUE(store->IsFocusModeActive()) << "the route leaves focus itself";
    store->ExitFocus();
    // Looked up again because `b` was cancelled and the to-do has a newer timer with its own id.
    const Guid b2 = store->TimerOfTodo(TodoB)->Id;
    store->EnterFocus(b2);
    // Unlike `Cancel`, cancelling by to-do ends focus when the focused timer goes.
    store->CancelTodoTimers(TodoB);
    EXPECT_FALSE(store->IsFocusModeActive());

    store->PreviewSound(TimerExpirySound::Wake);
    EXPECT_EQ(f.alarm.previews, std::vector{TimerExpirySound::Wake});
}

TEST(TimerWidgetSettings, ReadsUnknownSoundsAsTheFirstAndKeepsTheRest)
{
    TempFolder folder;
    // `Sound` is raw JSON, so its quotes are part of the case. Names match in any case and a
    // number in a string counts if it is in range: "2" is `Wake`, "7" is not a sound. A bare
    // number, null or an object falls back to `Sharp`.
    const struct {
        const char* Sound;
        TimerExpirySound Expected;
    } cases[] = {{R"("WAKE")", TimerExpirySound::Wake},  {R"("loud")", TimerExpirySound::Sharp},
                 {R"("2")", TimerExpirySound::Wake},     {R"("7")", TimerExpirySound::Sharp},
                 {"2", TimerExpirySound::Sharp},         {"null", TimerExpirySound::Sharp},
                 {R"({"a":1})", TimerExpirySound::Sharp}};
    for (const auto& c : cases) {
        const QString path = folder.Write(
            "settings.json", QByteArray(R"({"timerWidgetSettings":{"expirySound":)") + c.Sound +
                                 R"(,"showSeconds":false,"focusMusicSelection":"customyoutube"}})");
        const auto store = SettingsStore::Load(path);
        const auto settings = store->Get<TimerWidgetSettings>(TimerWidgetSettings::Key);
        // The two checks after this one show that a bad sound does not cost the other fields their
        // values.
        EXPECT_EQ(settings.ExpirySound, c.Expected) << c.Sound;
        EXPECT_FALSE(settings.ShowSeconds) << c.Sound;
        EXPECT_EQ(settings.FocusMusicSelection, TimerFocusMusicSelection::CustomYouTube) << c.Sound;
    }
    // Read in any case, but written in one fixed spelling.
    EXPECT_EQ(ToJson(TimerFocusMusicSelection::CustomYouTube), Json("customYouTube"));
}
