#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Diagnostics/TimedScope.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace VorleQuib {

struct ThreadTimes {
    std::uint64_t Id = 0;
    /// Kernel and user time together.
    Milliseconds Processor{};
};

struct ProcessTimes {
    Milliseconds Processor{};
    /// Threads that ended while they were read are missing.
    std::vector<ThreadTimes> Threads;
};

/// What the audit asks of the system; the Platform layer fills it in at start-up.
struct WorkAuditSystem {
    std::function<ProcessTimes()> ReadTimes;
    std::function<std::uint64_t()> CurrentThreadId;
    /// Empty for a thread without a name.
    std::function<QString()> CurrentThreadName;
};

/// The program's self-observation in the log: every 30 s the processor time with the busiest threads, the
/// window messages the system sent and the named units of background work that took time. Safe from any thread,
/// except where a member says otherwise.
class WorkAudit {
public:
    static void Record(std::string_view name, double milliseconds);

    /// Adds the time from its construction to its end to the totals of its name.
    using Scope = TimedScope<&WorkAudit::Record>;

    /// Once, at start-up, before other threads are named. Takes the first readings.
    static void Install(WorkAuditSystem system);

    /// On the UI thread: that thread is "ui" from now on, and `probe` runs on it every 10 s. A failing probe
    /// costs a line "probe failed: ".
    static void Start(std::function<void()> probe);

    /// `name` is a literal: "mixer poll", "clipboard poll".
    static Scope Time(std::string_view name) { return Scope(name); }

    /// Counts a window message, and announces the ones that tell of a change of the system (at most 12 in each
    /// report's interval). Called first for every message of the overlay's windows.
    static void Message(std::uint32_t number, std::intptr_t word);

    /// Registers the calling thread's own name, less "VorleQuib ".
    static void NameThread();
    /// "ui", a registered name, or the id in decimal.
    static QString NameOf(std::uint64_t threadId);

    /// The 30-s report, which a timer of its own runs.
    static void Write();
    static void WriteWork();
    static void WriteProcessor();
    /// The 8 most frequent messages since the last call, which starts the counts over.
    static QString MessageCounts();

    static constexpr auto ReportInterval = 30s;
    static constexpr auto ProbeInterval = 10s;
};

} // namespace VorleQuib
