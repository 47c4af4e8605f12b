/*
 * Adds up how often each named handler ran and for how long, and logs the sums at a fixed
 * interval. A scope from Time measures one call and hands it to Record when it ends; Report logs
 * the totals and clears them. The timer comes with a call of Time and goes when Report finds an
 * interval without a record. The shared state has no lock, so these calls belong on one thread.
 */
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Basics/Timer.h"

#include <QCoreApplication>
#include <QThread>

#include <map>
#include <memory>
#include <string>

namespace VorleQuib {
namespace {

constexpr auto ReportInterval = 30s;

struct HandlerTotals {
    int Count = 0;
    double Milliseconds = 0;
};

struct State {
    std::map<std::string, HandlerTotals, std::less<>> Totals;
    std::unique_ptr<Timer> ReportTimer;
};

/// Never destroyed: the timer must not outlive the application object in a destructor at exit.
State& Shared()
{
    static State& state = *new State;
    return state;
}

bool OnUiThread()
{
    const auto* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

FrameAudit::Scope FrameAudit::Time(std::string_view name)
{
    State& state = Shared();
    // Off the application's thread, or without an application object, no timer is made; the totals
    // still add up and wait for a call of Report.
    if (!state.ReportTimer && OnUiThread()) {
        state.ReportTimer = std::make_unique<Timer>();
        state.ReportTimer->Repeat(ReportInterval, &FrameAudit::Report);
    }
    return Scope(name);
}

void FrameAudit::Record(std::string_view name, double milliseconds)
{
    auto& totals = Shared().Totals;
    // The transparent comparison lets find take the view as it is, so a string is built just for a
    // new name.
    auto entry = totals.find(name);
    if (entry == totals.end())
        entry = totals.emplace(std::string(name), HandlerTotals{}).first;
    entry->second.Count += 1;
    entry->second.Milliseconds += milliseconds;
}

void FrameAudit::Report()
{
    State& state = Shared();
    if (state.Totals.empty()) {
        // Nothing was drawn for a whole interval: an idle program keeps no timer for this.
        state.ReportTimer.reset();
        return;
    }
    std::vector<std::pair<std::string, HandlerTotals>> entries(state.Totals.begin(), state.Totals.end());
    std::ranges::stable_sort(entries, std::greater{}, [](const auto& entry) { return entry.second.Count; });
    QStringList parts;
    for (const auto& [name, totals] : entries)
        parts += Format("{0} {1} ({2} ms)", name, totals.Count, RoundEvenToInt(totals.Milliseconds));
    Log::Info("frames in 30 s: " + parts.join(", "));
    state.Totals.clear();
}

bool FrameAudit::IsReporting()
{
    return Shared().ReportTimer != nullptr;
}

} // namespace VorleQuib
