/*
 * Keeps a list of countdown timers, saves it as JSON when a timer changes and sounds the alarm
 * while one of them stands expired. Operations that alter a timer end in Finish, which saves, then
 * reschedules, signals and refreshes the alarm as asked. A single scheduled call aims at the
 * earliest deadline; ProcessDueTimers then expires what is due and aims again. expired_ holds the
 * ids in the order they ran out and must stay in step with the State fields, so code that takes a
 * timer out of the expired state also calls Forget.
 */
#include "VorleQuib.Core/Timers/QuibTimersStore.h"

#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Json/Json.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace VorleQuib {
namespace {

double SecondsBetween(Instant from, Instant to)
{
    return double((to - from).count()) / double(Ticks::period::den);
}

int CeilSeconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    const double up = std::ceil(seconds - 1e-9);
    return up >= double(INT_MAX) ? INT_MAX : int(up);
}

const char* StateName(TimerState state)
{
    switch (state) {
    case TimerState::Running: return "running";
    case TimerState::Expired: return "expired";
    case TimerState::Paused: break;
    }
    return "paused";
}

/// Thrown inside Load for any value of the wrong shape; the whole file is then left unread.
struct Unusable {};

// Missing and null both read as an empty string, which GuidOf and InstantOf take for no value; a
// value of another type condemns the whole file.
std::string Text(const Json& object, std::string_view name)
{
    const Json* value = object.Find(name);
    if (!value || value->IsNull())
        return {};
    if (!value->IsString())
        throw Unusable{};
    return std::string(*value->AsString());
}

int Number(const Json& object, std::string_view name)
{
    const Json* value = object.Find(name);
    if (!value || value->IsNull())
        return 0;
    const auto number = value->AsInteger();
    if (!number || *number < INT_MIN || *number > INT_MAX)
        throw Unusable{};
    return int(*number);
}

std::optional<Guid> GuidOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    const auto guid = text.size() == 36 ? ParseGuid(QString::fromStdString(text)) : std::nullopt;
    if (!guid)
        throw Unusable{};
    return guid;
}

std::optional<Instant> InstantOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    const auto instant = ParseInstant(QString::fromStdString(text));
    if (!instant)
        throw Unusable{};
    return instant;
}

TimerState StateOf(const std::string& text)
{
    const QString name = QString::fromStdString(text);
    for (TimerState state : {TimerState::Running, TimerState::Paused, TimerState::Expired}) {
        if (name.compare(QLatin1String(StateName(state)), Qt::CaseInsensitive) == 0)
            return state;
    }
    throw Unusable{};
}

} // namespace

QString FormatTimerInstant(Instant instant)
{
    // Floor rather than truncation keeps the fraction non-negative for instants before 1970.
    const auto whole = std::chrono::floor<std::chrono::seconds>(instant);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(whole.time_since_epoch().count(), Qt::UTC);
    QString text = time.toString(u"yyyy-MM-dd'T'HH:mm:ss");
    if (const auto fraction = (instant - whole).count(); fraction != 0) {
        // Padding to seven digits keeps the leading zeros that give the fraction its size: 500
        // becomes "0000500" and, without its trailing zeros, ".00005".
        QString digits = QString::number(fraction).rightJustified(7, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return text + QStringLiteral("+00:00");
}

// The stored seconds cap the result, so setting the clock back cannot lengthen a running timer
// beyond them. With 300 stored and the deadline 120 seconds ahead it gives 120; after moving the
// clock back an hour it gives 300 instead of 3720.
double TimerEntry::RemainingInterval(Instant now) const
{
    const double left = std::max(0, RemainingSeconds);
    if (State == TimerState::Running && ExpiresAt)
        return std::min(left, std::max(0.0, SecondsBetween(now, *ExpiresAt)));
    return left;
}

// This is the share still left, not the share elapsed: 45 of 60 seconds remaining gives 0.75.
double TimerEntry::Progress(Instant now) const
{
    if (TotalSeconds <= 0)
        return 0;
    return std::clamp(RemainingInterval(now) / TotalSeconds, 0.0, 1.0);
}

FileQuibTimersPersistence::FileQuibTimersPersistence(QString path, Clock clock)
    : path_(std::move(path)), clock_(std::move(clock))
{
}

// No file and a failed read both return nothing, but only the failure sets unread_, which makes
// the next Write keep the old file before replacing it.
std::optional<QString> FileQuibTimersPersistence::Read()
{
    try {
        const auto bytes = Files::Read(path_);
        if (!bytes)
            return std::nullopt;
        QByteArray text = *bytes;
        if (text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        return QString::fromUtf8(text);
    } catch (const FileError& error) {
        Log::Info("timers: cannot read " + path_ + ": " + QString::fromUtf8(error.what()));
        unread_ = true;
        return std::nullopt;
    }
}

void FileQuibTimersPersistence::Write(const QString& text)
{
    try {
        // The unreadable file is set aside before Replace. If that throws, the catch block is
        // reached with unread_ still set and nothing overwritten, so a later save tries again.
        if (unread_ && QFileInfo::exists(path_)) {
            const QString kept = Files::KeepDamaged(path_, ToLocalTime(clock_()));
            Log::Info("timers: kept the unreadable file as " + kept);
        }
        unread_ = false;
        Files::Replace(path_, text.toUtf8());
    } catch (const FileError& error) {
        Log::Info("timers: cannot save " + path_ + ": " + QString::fromUtf8(error.what()));
    }
}

// Null or empty arguments get working defaults, so later code calls them without checking. Load
// has to come first, because the deadline and the alarm both depend on the timers it restores; a
// timer that ran out while the program was closed can ring at once.
QuibTimersStore::QuibTimersStore(Clock clock, IScheduler& scheduler,
                                 std::unique_ptr<IQuibTimersPersistence> persistence, ITimerAlarm* alarm,
                                 Flag playSound, SoundChoice expirySound)
    : clock_(std::move(clock)), scheduler_(scheduler),
      persistence_(persistence ? std::move(persistence) : std::make_unique<InMemoryQuibTimersPersistence>()),
      alarm_(alarm ? alarm : &silent_), playSound_(playSound ? std::move(playSound) : [] { return true; }),
      expirySound_(expirySound ? std::move(expirySound) : [] { return TimerExpirySound::Sharp; })
{
    Load();
    ScheduleNextDeadline();
    RefreshAlarm();
}

QuibTimersStore::~QuibTimersStore()
{
    if (deadline_)
        deadline_->Cancel();
}

// Returns a pointer into timers_, which adding or erasing a timer can invalidate, so it is not to
// be kept across such a change.
const TimerEntry* QuibTimersStore::Find(const Guid& id) const
{
    const auto found = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.Id == id; });
    return found == timers_.end() ? nullptr : &*found;
}

TimerEntry* QuibTimersStore::Mutable(const Guid& id)
{
    return const_cast<TimerEntry*>(Find(id));
}

bool QuibTimersStore::HasActiveTimer() const
{
    return std::any_of(timers_.begin(), timers_.end(), [](const auto& t) { return t.IsActive(); });
}

// expired_ decides first, so with several the one that ran out earliest is shown. The scan of
// timers_ covers an expired timer whose id is not in that list.
const TimerEntry* QuibTimersStore::CurrentExpiredTimer() const
{
    for (const Guid& id : expired_) {
        if (const TimerEntry* timer = Find(id); timer && timer->State == TimerState::Expired)
            return timer;
    }
    for (const TimerEntry& timer : timers_) {
        if (timer.State == TimerState::Expired)
            return &timer;
    }
    return nullptr;
}

// Picks an expired timer first, then the running one with the nearest deadline, then the first
// paused one. A running timer without a deadline counts as ending last, and of two equal deadlines
// the earlier in the list wins.
const TimerEntry* QuibTimersStore::PrimaryTimer() const
{
    if (const TimerEntry* expired = CurrentExpiredTimer())
        return expired;
    const TimerEntry* running = nullptr;
    for (const TimerEntry& timer : timers_) {
        if (timer.State != TimerState::Running)
            continue;
        const Instant at = timer.ExpiresAt.value_or(Instant::max());
        if (!running || at < running->ExpiresAt.value_or(Instant::max()))
            running = &timer;
    }
    if (running)
        return running;
    for (const TimerEntry& timer : timers_) {
        if (timer.State == TimerState::Paused)
            return &timer;
    }
    return nullptr;
}

const TimerEntry* QuibTimersStore::TimerOfTodo(const Guid& todo) const
{
    for (auto timer = timers_.rbegin(); timer != timers_.rend(); ++timer) {
        if (timer->TodoTaskID == todo)
            return &*timer;
    }
    return nullptr;
}

int QuibTimersStore::RemainingSeconds(const TimerEntry& timer, std::optional<Instant> now) const
{
    return CeilSeconds(timer.RemainingInterval(now.value_or(clock_())));
}

double QuibTimersStore::Progress(const TimerEntry& timer, std::optional<Instant> now) const
{
    return timer.Progress(now.value_or(clock_()));
}

std::optional<TodoTimerStatus> QuibTimersStore::TodoTimer(const Guid& todo) const
{
    const TimerEntry* timer = TimerOfTodo(todo);
    if (!timer)
        return std::nullopt;
    return TodoTimerStatus{timer->State, RemainingSeconds(*timer)};
}

// Callers pass false for what they cannot have affected: a rename moves no deadline, and starting
// or pausing leaves the expired timers as they were.
void QuibTimersStore::Finish(bool deadline, bool alarm)
{
    Save();
    if (deadline)
        ScheduleNextDeadline();
    emit Changed();
    if (alarm)
        RefreshAlarm();
}

void QuibTimersStore::StartCore(TimerEntry& timer)
{
    if (timer.State == TimerState::Expired || timer.TotalSeconds <= 0)
        return;
    if (timer.TodoTaskID) {
        for (TimerEntry& other : timers_) {
            if (other.Id != timer.Id && other.State == TimerState::Running && other.TodoTaskID &&
                other.TodoTaskID != timer.TodoTaskID)
                PauseCore(other);
        }
    }
    const Instant now = clock_();
    timer.StartedAt = now;
    // At least one second is set, so a timer paused with 0 left still gets a deadline ahead of
    // now.
    timer.ExpiresAt = now + ToTicks(Seconds(std::max(1, timer.RemainingSeconds)));
    timer.State = TimerState::Running;
}

void QuibTimersStore::PauseCore(TimerEntry& timer)
{
    // This must come before the state and deadline change, since RemainingInterval reads them;
    // 119.3 seconds left are stored as 120.
    timer.RemainingSeconds = CeilSeconds(timer.RemainingInterval(clock_()));
    timer.State = TimerState::Paused;
    timer.ExpiresAt.reset();
}

void QuibTimersStore::Start(const Guid& id)
{
    TimerEntry* timer = Mutable(id);
    if (!timer || timer->State == TimerState::Expired || timer->TotalSeconds <= 0)
        return;
    StartCore(*timer);
    Finish(true, false);
}

void QuibTimersStore::Pause(const Guid& id)
{
    TimerEntry* timer = Mutable(id);
    if (!timer || timer->State != TimerState::Running)
        return;
    PauseCore(*timer);
    Finish(true, false);
}

void QuibTimersStore::Rename(const Guid& id, const QString& label)
{
    TimerEntry* timer = Mutable(id);
    if (!timer)
        return;
    timer->Label = label.trimmed();
    Finish(false, false);
}

void QuibTimersStore::Forget(const Guid& id)
{
    std::erase(expired_, id);
}

void QuibTimersStore::Cancel(const Guid& id)
{
    std::erase_if(timers_, [&](const TimerEntry& timer) { return timer.Id == id; });
    Forget(id);
    Finish(true, true);
}

void QuibTimersStore::Repeat(const Guid& id)
{
    TimerEntry* timer = Mutable(id);
    if (!timer || timer->TotalSeconds <= 0)
        return;
    Forget(id);
    // Start refuses an expired timer, so it is wound back to a full paused one first. Start leaves
    // the alarm alone, hence the separate refresh, which stops it unless another timer is still
    // expired.
    timer->RemainingSeconds = timer->TotalSeconds;
    timer->State = TimerState::Paused;
    timer->ExpiresAt.reset();
    Start(id);
    RefreshAlarm();
}

bool QuibTimersStore::EnterFocus(const Guid& id)
{
    const TimerEntry* timer = Find(id);
    if (!timer || !timer->IsActive())
        return false;
    focused_ = id;
    emit Changed();
    return true;
}

void QuibTimersStore::ExitFocus()
{
    if (!focused_)
        return;
    focused_.reset();
    emit Changed();
}

void QuibTimersStore::PreviewSound(TimerExpirySound sound)
{
    alarm_->Preview(sound);
}

void QuibTimersStore::ToggleTodoTimer(const Guid& todo, const QString& title, int minutes)
{
    if (minutes < 1 || minutes > 180)
        return;
    const int seconds = minutes * 60;
    TimerEntry* timer = const_cast<TimerEntry*>(TimerOfTodo(todo));
    if (!timer) {
        TimerEntry made;
        made.Id = NewGuid();
        made.Label = title.trimmed();
        made.TotalSeconds = made.RemainingSeconds = seconds;
        made.TodoTaskID = todo;
        timers_.push_back(std::move(made));
        Start(timers_.back().Id);
        return;
    }
    timer->Label = title.trimmed();
    const Guid id = timer->Id;
    switch (timer->State) {
    case TimerState::Running: Pause(id); break;
    case TimerState::Paused: Start(id); break;
    case TimerState::Expired:
        Forget(id);
        timer->TotalSeconds = timer->RemainingSeconds = seconds;
        timer->State = TimerState::Paused;
        timer->ExpiresAt.reset();
        Start(id);
        RefreshAlarm();
        break;
    }
}

void QuibTimersStore::UpdateTodoTimerDuration(const Guid& todo, int minutes)
{
    if (minutes < 1 || minutes > 180)
        return;
    TimerEntry* timer = const_cast<TimerEntry*>(TimerOfTodo(todo));
    // Only a paused timer still at its full length takes a new one: 1500 of 1500 seconds can
    // become 1800, but 1499 of 1500 stays.
    if (!timer || timer->State != TimerState::Paused || timer->RemainingSeconds != timer->TotalSeconds)
        return;
    timer->TotalSeconds = timer->RemainingSeconds = minutes * 60;
    Finish(false, false);
}

void QuibTimersStore::RenameTodoTimer(const Guid& todo, const QString& title)
{
    if (const TimerEntry* timer = TimerOfTodo(todo); timer && timer->Label != title.trimmed())
        Rename(timer->Id, title);
}

void QuibTimersStore::CancelTodoTimers(const Guid& todo)
{
    std::vector<Guid> ids;
    for (const TimerEntry& timer : timers_) {
        if (timer.TodoTaskID == todo)
            ids.push_back(timer.Id);
    }
    if (ids.empty())
        return;
    // The ids were collected first because erasing inside the loop over timers_ would invalidate
    // its iterators. All removals share one save and one signal.
    for (const Guid& id : ids) {
        std::erase_if(timers_, [&](const TimerEntry& timer) { return timer.Id == id; });
        Forget(id);
        if (focused_ == id)
            focused_.reset();
    }
    Finish(true, true);
}

void QuibTimersStore::ScheduleNextDeadline()
{
    if (deadline_) {
        deadline_->Cancel();
        deadline_.reset();
    }
    std::optional<Instant> earliest;
    for (const TimerEntry& timer : timers_) {
        if (timer.State == TimerState::Running && timer.ExpiresAt &&
            (!earliest || *timer.ExpiresAt < *earliest))
            earliest = timer.ExpiresAt;
    }
    if (!earliest)
        return;
    // An overdue deadline gives a negative delay; it is raised to 0.01 seconds, so expiry still
    // goes through the scheduler and is not handled here.
    const Seconds delay = std::max(Seconds(SecondsBetween(clock_(), *earliest)), Seconds(0.01));
    deadline_ = scheduler_.Schedule(delay, [this] { ProcessDueTimers(); });
}

void QuibTimersStore::ProcessDueTimers()
{
    const Instant now = clock_();
    std::vector<TimerEntry*> due;
    for (TimerEntry& timer : timers_) {
        if (timer.State == TimerState::Running && timer.ExpiresAt && *timer.ExpiresAt <= now)
            due.push_back(&timer);
    }
    // A call that comes before the deadline, for instance after the clock was set back, expires
    // nothing and only aims again.
    if (due.empty()) {
        ScheduleNextDeadline();
        return;
    }
    // Sorting needs ExpiresAt, which the loop below clears. It puts the timers into expired_ in
    // the order they ran out, even when several are handled in one call.
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return *a->ExpiresAt < *b->ExpiresAt; });
    for (TimerEntry* timer : due) {
        timer->RemainingSeconds = 0;
        timer->State = TimerState::Expired;
        timer->ExpiresAt.reset();
        if (std::find(expired_.begin(), expired_.end(), timer->Id) == expired_.end())
            expired_.push_back(timer->Id);
    }
    Finish(true, true);
}

// Asks for the sound settings afresh on each call. Dismissing one of two expired timers does not
// stop the alarm, since the other is still found.
void QuibTimersStore::RefreshAlarm()
{
    if (CurrentExpiredTimer() && playSound_())
        alarm_->Start(expirySound_());
    else
        alarm_->Stop();
}

QString QuibTimersStore::Serialize() const
{
    Json::Array entries;
    for (const TimerEntry& timer : timers_) {
        Json entry = Json::Object{};
        entry.Set("id", FormatGuid(timer.Id).toStdString());
        entry.Set("label", timer.Label.toStdString());
        entry.Set("totalSeconds", timer.TotalSeconds);
        entry.Set("remainingSeconds", timer.RemainingSeconds);
        entry.Set("state", StateName(timer.State));
        if (timer.StartedAt)
            entry.Set("startedAt", FormatTimerInstant(*timer.StartedAt).toStdString());
        if (timer.ExpiresAt)
            entry.Set("expiresAt", FormatTimerInstant(*timer.ExpiresAt).toStdString());
        if (timer.TodoTaskID)
            entry.Set("todoTaskID", FormatGuid(*timer.TodoTaskID).toStdString());
        entries.push_back(std::move(entry));
    }
    Json::Array expired;
    for (const Guid& id : expired_)
        expired.emplace_back(FormatGuid(id).toStdString());
    Json document = Json::Object{};
    document.Set("version", 2);
    document.Set("entries", std::move(entries));
    document.Set("expiredTimerIDs", std::move(expired));
    return QString::fromStdString(document.Write({.Indented = false, .EscapesAll = true}));
}

void QuibTimersStore::Save()
{
    persistence_->Write(Serialize());
}

// Builds into local lists and moves them into the store only at the end, so a wrong value anywhere
// leaves the store empty and not half filled.
void QuibTimersStore::Load()
{
    const auto text = persistence_->Read();
    if (!text || text->trimmed().isEmpty())
        return;
    const auto document = Json::TryParse(text->toStdString());
    std::vector<TimerEntry> loaded;
    std::vector<Guid> expired;
    try {
        if (!document)
            throw Unusable{};
        if (!document->IsObject())
            return;
        const Json* entries = document->Find("entries");
        if (!entries || entries->IsNull())
            return;
        if (!entries->IsArray())
            throw Unusable{};
        const Instant now = clock_();
        for (const Json& item : entries->Items()) {
            if (item.IsNull())
                continue;
            if (!item.IsObject())
                throw Unusable{};
            TimerEntry timer;
            const auto id = GuidOf(Text(item, "id"));
            // A missing id becomes the default Guid, so of several such entries only the first
            // survives the duplicate check below.
            timer.Id = id.value_or(Guid());
            timer.Label = QString::fromStdString(Text(item, "label"));
            timer.TotalSeconds = std::max(0, Number(item, "totalSeconds"));
            timer.RemainingSeconds = std::max(0, Number(item, "remainingSeconds"));
            const Json* state = item.Find("state");
            if (state && !state->IsNull() && !state->IsString())
                throw Unusable{};
            timer.State = state && state->IsString() ? StateOf(Text(item, "state")) : TimerState::Running;
            timer.StartedAt = InstantOf(Text(item, "startedAt"));
            timer.ExpiresAt = InstantOf(Text(item, "expiresAt"));
            timer.TodoTaskID = GuidOf(Text(item, "todoTaskID"));
            if (std::any_of(loaded.begin(), loaded.end(), [&](const auto& t) { return t.Id == timer.Id; }))
                continue;
            // Time goes on while the program is closed. A timer saved with 600 seconds whose
            // deadline is now 120 ahead gets 120, and one whose deadline has passed, or that has
            // none, is expired.
            if (timer.State == TimerState::Running) {
                const double left = timer.ExpiresAt ? SecondsBetween(now, *timer.ExpiresAt) : 0;
                if (left <= 0) {
                    timer.RemainingSeconds = 0;
                    timer.State = TimerState::Expired;
                    timer.ExpiresAt.reset();
                } else {
                    timer.RemainingSeconds = CeilSeconds(left);
                }
            }
            loaded.push_back(std::move(timer));
        }
        if (const Json* ids = document->Find("expiredTimerIDs"); ids && !ids->IsNull()) {
            if (!ids->IsArray())
                throw Unusable{};
            for (const Json& id : ids->Items()) {
                if (!id.IsString())
                    throw Unusable{};
                if (const auto guid = GuidOf(std::string(*id.AsString())))
                    expired.push_back(*guid);
            }
        }
    } catch (const Unusable&) {
        Log::Info("timers: timers.json could not be read; starting with none");
        persistence_->Unreadable();
        return;
    }
    timers_ = std::move(loaded);
    // Timers that expired while the program was closed are appended after the saved ids, and the
    // next loop drops repeats and ids without an expired timer. Saved ids [B] with A and B expired
    // give [B, A, B] and then [B, A].
    for (const TimerEntry& timer : timers_) {
        if (timer.State == TimerState::Expired)
            expired.push_back(timer.Id);
    }
    for (const Guid& id : expired) {
        const TimerEntry* timer = Find(id);
        if (timer && timer->State == TimerState::Expired &&
            std::find(expired_.begin(), expired_.end(), id) == expired_.end())
            expired_.push_back(id);
    }
}

} // namespace VorleQuib
