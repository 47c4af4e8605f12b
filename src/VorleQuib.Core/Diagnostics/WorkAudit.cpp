/*
 * Collects work times, window messages and thread names under separate locks, and logs them from a
 * detached thread that the first use of the shared state starts. Each round runs WriteWork, then
 * WriteProcessor, which takes the message counts, reads the processor times and logs the
 * difference from the readings before. Install comes first, since it hands over the system's
 * functions and takes those first readings; until then no processor line is written. Start adds a
 * probe, which a timer runs on the UI thread.
 */
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Timer.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <map>
#include <mutex>
#include <ranges>
#include <string>
#include <thread>

namespace VorleQuib {
namespace {

constexpr int MaxNotices = 12;

struct WorkTotals {
    double Milliseconds = 0;
    int Count = 0;
};

/// The messages that tell of a change of the system.
const std::map<std::uint32_t, const char*> AnnouncedMessages{
    {21, "system colours"}, {26, "setting"}, {29, "fonts"},        {30, "time"},
    {126, "display"},       {536, "power"},  {537, "device"},      {689, "session"},
    {736, "dpi"},           {794, "theme"},  {798, "composition"}, {800, "accent colour"},
};

struct State {
    std::mutex WorkLock;
    std::map<std::string, WorkTotals, std::less<>> Work;

    std::mutex MessageLock;
    std::map<std::uint32_t, std::int64_t> Messages;
    int Notices = 0;

    std::mutex NameLock;
    std::map<std::uint64_t, QString> ThreadNames;
    std::optional<std::uint64_t> UiThread;

    /// Set once by Install; read from any thread.
    std::mutex SystemLock;
    WorkAuditSystem System;

    // Only the report touches these, and Install before it, each under the report lock.
    std::mutex ReportLock;
    // The readings of the last round, from which the next one takes its differences.
    Milliseconds LastProcessor{};
    std::map<std::uint64_t, Milliseconds> LastThreads;
    std::int64_t LastPoolItems = 0;

    std::unique_ptr<Timer> ProbeTimer;

    // The new thread waits a full interval before its first report. Its call of Write goes through
    // Shared, which holds other threads back until this constructor has returned.
    State()
    {
        LastPoolItems = Background::CompletedCount();
        std::thread([this] {
            std::mutex sleepLock;
            // Nothing notifies this condition, so the wait serves as a sleep of one interval.
            std::condition_variable never;
            for (;;) {
                std::unique_lock lock(sleepLock);
                never.wait_for(lock, WorkAudit::ReportInterval);
                WorkAudit::Write();
            }
        }).detach();
    }
};

/// Never destroyed: the report thread runs until the process ends.
State& Shared()
{
    static State& state = *new State;
    return state;
}

// Pads to four digits: 26 gives 0x001A and 794 gives 0x031A.
QString Hex(std::uint32_t number)
{
    return "0x" + QString::number(number, 16).toUpper().rightJustified(4, '0');
}

// Returns a copy, so that callers run the system's functions without holding SystemLock.
WorkAuditSystem SystemOf(State& state)
{
    const std::scoped_lock lock(state.SystemLock);
    return state.System;
}

// The caller holds ReportLock. Clearing the map first drops the threads that have ended, so it
// does not grow with ids no longer in use.
void TakeReadings(State& state, const ProcessTimes& times)
{
    state.LastProcessor = times.Processor;
    state.LastThreads.clear();
    for (const auto& thread : times.Threads)
        state.LastThreads[thread.Id] = thread.Processor;
    state.LastPoolItems = Background::CompletedCount();
}

} // namespace

void WorkAudit::Record(std::string_view name, double milliseconds)
{
    State& state = Shared();
    const std::scoped_lock lock(state.WorkLock);
    auto entry = state.Work.find(name);
    if (entry == state.Work.end())
        entry = state.Work.emplace(std::string(name), WorkTotals{}).first;
    entry->second.Milliseconds += milliseconds;
    entry->second.Count += 1;
}

void WorkAudit::Install(WorkAuditSystem system)
{
    State& state = Shared();
    {
        const std::scoped_lock lock(state.SystemLock);
        state.System = system;
    }
    // Without these readings the first report would count the processor time from the start of the
    // process.
    if (system.ReadTimes) {
        const std::scoped_lock lock(state.ReportLock);
        Guarded("work audit failed: ", [&] { TakeReadings(state, system.ReadTimes()); });
    }
}

void WorkAudit::Start(std::function<void()> probe)
{
    State& state = Shared();
    // Done before the checks below, so the thread becomes "ui" even when there is no probe to run.
    if (const auto system = SystemOf(state); system.CurrentThreadId) {
        const std::scoped_lock lock(state.NameLock);
        state.UiThread = system.CurrentThreadId();
    }
    const auto* application = QCoreApplication::instance();
    if (!probe || !application || QThread::currentThread() != application->thread())
        return;
    state.ProbeTimer = std::make_unique<Timer>();
    state.ProbeTimer->Repeat(ProbeInterval, [probe = std::move(probe)] {
        try {
            probe();
        } catch (const std::exception& error) {
            Log::Info("probe failed: {0}", error.what());
        }
    });
}

void WorkAudit::Message(std::uint32_t number, std::intptr_t word)
{
    State& state = Shared();
    const char* announced = nullptr;
    {
        const std::scoped_lock lock(state.MessageLock);
        state.Messages[number] += 1;
        const auto known = AnnouncedMessages.find(number);
        // Past the limit a message is still counted, just not announced; MessageCounts sets the
        // number of notices back.
        if (known != AnnouncedMessages.end() && state.Notices < MaxNotices) {
            ++state.Notices;
            announced = known->second;
        }
    }
    // Logged after the lock is released, so that other threads need not wait for the log. The text
    // is a literal and stays valid.
    if (announced)
        Log::Info("system told the app: {0} ({1}, {2})", announced, Hex(number),
                  static_cast<std::int64_t>(word));
}

void WorkAudit::NameThread()
{
    State& state = Shared();
    const WorkAuditSystem system = SystemOf(state);
    if (!system.CurrentThreadId)
        return;
    QString name = system.CurrentThreadName ? system.CurrentThreadName() : QString();
    if (name.isEmpty())
        name = "unnamed";
    // "VorleQuib mixer" becomes "mixer". A later registration under the same id replaces the name.
    name.remove("VorleQuib ");
    const std::uint64_t id = system.CurrentThreadId();
    const std::scoped_lock lock(state.NameLock);
    state.ThreadNames[id] = name;
}

QString WorkAudit::NameOf(std::uint64_t threadId)
{
    State& state = Shared();
    const std::scoped_lock lock(state.NameLock);
    // Before Start the optional is empty and equals no id, so nothing is called "ui" yet.
    if (state.UiThread == threadId)
        return "ui";
    const auto named = state.ThreadNames.find(threadId);
    return named != state.ThreadNames.end() ? named->second : QString::number(threadId);
}

void WorkAudit::Write()
{
    // An exception that left the report thread would end the process. A failure in WriteWork also
    // skips WriteProcessor for this round.
    try {
        WriteWork();
        WriteProcessor();
    } catch (const std::exception& error) {
        Log::Info("work audit failed: {0}", error.what());
    }
}

void WorkAudit::WriteWork()
{
    std::vector<std::pair<std::string, WorkTotals>> entries;
    {
        State& state = Shared();
        const std::scoped_lock lock(state.WorkLock);
        for (const auto& entry : state.Work) {
            // Smaller totals are cleared with the rest and do not carry over: 40 ms now and 40 ms
            // in the next interval give no entry in either report.
            if (entry.second.Milliseconds >= 50)
                entries.push_back(entry);
        }
        state.Work.clear();
    }
    // Names with equal times stay in the alphabetical order of the map.
    std::ranges::stable_sort(entries, std::greater{},
                             [](const auto& entry) { return entry.second.Milliseconds; });
    QStringList parts;
    for (const auto& [name, totals] : entries)
        parts += Format("{0} {1} ms in {2}", name, RoundEvenToInt(totals.Milliseconds), totals.Count);
    if (!parts.isEmpty())
        Log::Info("work in 30 s: " + parts.join(", "));
}

QString WorkAudit::MessageCounts()
{
    std::vector<std::pair<std::uint32_t, std::int64_t>> counts;
    {
        State& state = Shared();
        const std::scoped_lock lock(state.MessageLock);
        counts.assign(state.Messages.begin(), state.Messages.end());
        state.Messages.clear();
        // Starts over together with the counts, which allows new announcements in the next
        // interval.
        state.Notices = 0;
    }
    std::ranges::stable_sort(counts, std::greater{}, &std::pair<std::uint32_t, std::int64_t>::second);
    QStringList parts;
    for (const auto& [number, count] : counts | std::views::take(8))
        parts += Hex(number) + ' ' + QString::number(count);
    return parts.join(", ");
}

void WorkAudit::WriteProcessor()
{
    State& state = Shared();
    // Taken before any check, so that counts and notices start over even when no processor line
    // follows.
    const QString messages = MessageCounts();
    const WorkAuditSystem system = SystemOf(state);
    if (!system.ReadTimes)
        return;
    // NameOf takes NameLock while this lock is held; no code here takes the two the other way
    // round.
    const std::scoped_lock lock(state.ReportLock);
    const ProcessTimes now = system.ReadTimes();
    const double processor = (now.Processor - state.LastProcessor).count();
    const std::int64_t poolItems = Background::CompletedCount();

    // One second of processor time in 30 s is about 3 % of one core. Below that nothing is logged,
    // and the message counts taken above are dropped.
    if (processor >= 1000) {
        if (!messages.isEmpty())
            Log::Info("window messages in 30 s: " + messages);

        std::vector<ThreadTimes> busiest;
        for (const auto& thread : now.Threads) {
            const auto last = state.LastThreads.find(thread.Id);
            const Milliseconds before = last != state.LastThreads.end() ? last->second : Milliseconds{};
            // A thread that is new since the last round counts from zero. A reading lower than the
            // last one, as when an id has gone to another thread, counts as 0.
            busiest.push_back({thread.Id, std::max(Milliseconds{}, thread.Processor - before)});
        }
        std::ranges::stable_sort(busiest, std::greater{}, [](const auto& thread) { return thread.Processor; });
        QStringList threads;
        for (const auto& thread : busiest | std::views::take(4))
            threads += NameOf(thread.Id) + ' ' + QString::number(RoundEvenToInt(thread.Processor.count()));

        // The memory manager keeps no figures of allocation or collection, so those stay 0.
        Log::Info("cpu in 30 s: {0} ms; threads (ms): {1}; allocated 0 MB, gc 0 (full 0), paused 0 ms; "
                  "pool items {2}, threads {3}",
                  RoundEvenToInt(processor), threads.join(", "), poolItems - state.LastPoolItems,
                  now.Threads.size());
    }
    // Also after a quiet interval, so that the next report covers its own time and not the quiet
    // one as well.
    TakeReadings(state, now);
}

} // namespace VorleQuib
