/*
 * Keeps a list of per-frame handlers and the one timer that calls them. Subscribe and Unsubscribe
 * change the list and then have UpdateTimer start or stop the timer, whose ticks run RaiseFrame. A
 * Subscription holds just the id of its slot, and ending it removes the slot from the list.
 */
#include "VorleQuib.Ui/Animation/FrameSource.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Diagnostics/FrameTrace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace VorleQuib {
namespace {

// Shared by the list and the snapshot of a running frame, so that Removed, set as the slot leaves
// the list, is still seen by the frame.
struct FrameSlot {
    std::uint64_t Id;
    std::function<void()> Handler;
    bool Removed = false;
    /// A handler that fails every frame is logged once, not sixty times a second.
    bool Failed = false;
};

struct State {
    std::vector<std::shared_ptr<FrameSlot>> Slots;
    std::uint64_t LastId = 0;
    /// Made on first use on the UI thread and never destroyed, so that no timer dies after the application.
    QTimer* Ticker = nullptr;
};

State& Shared()
{
    // Never deleted, so a Subscription destroyed while the program exits still finds the list.
    static State* state = new State;
    return *state;
}

} // namespace

FrameSource::Subscription& FrameSource::Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // Ends the old subscription first, or its handler would stay in the list with nothing left
        // to remove it. The self check above keeps a move onto itself from ending it.
        Reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void FrameSource::Subscription::Reset()
{
    // The id is cleared before the call, so a second Reset or the destructor after it does
    // nothing.
    if (const std::uint64_t id = std::exchange(id_, 0))
        FrameSource::Unsubscribe(id);
}

FrameSource::Subscription FrameSource::Subscribe(std::function<void()> handler)
{
    State& state = Shared();
    // Counts up before use, so the first id is 1 and 0 stays free to mean no subscription.
    const std::uint64_t id = ++state.LastId;
    state.Slots.push_back(std::make_shared<FrameSlot>(FrameSlot{id, std::move(handler)}));
    UpdateTimer();
    return Subscription(id);
}

void FrameSource::Unsubscribe(std::uint64_t id)
{
    State& state = Shared();
    std::erase_if(state.Slots, [id](const std::shared_ptr<FrameSlot>& slot) {
        if (slot->Id != id)
            return false;
        slot->Removed = true;
        return true;
    });
    UpdateTimer();
}

int FrameSource::HandlerCount()
{
    return int(Shared().Slots.size());
}

bool FrameSource::IsTicking()
{
    const QTimer* ticker = Shared().Ticker;
    return ticker && ticker->isActive();
}

int FrameSource::IntervalMilliseconds()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Displays that report nonsense (0 Hz, or thousands) get the common 60 Hz.
    double rate = screen ? screen->refreshRate() : 60;
    // Written as a negated range so that a rate that is not a number fails it too.
    if (!(rate >= 24 && rate <= 360))
        rate = 60;
    return std::max(1, RoundEvenToInt(1000 / rate));
}

void FrameSource::RaiseFrame()
{
    const bool traced = FrameTrace::Enabled();
    const auto started = std::chrono::steady_clock::now();
    // A snapshot, so that handlers may subscribe and unsubscribe while the frame runs.
    const std::vector<std::shared_ptr<FrameSlot>> snapshot = Shared().Slots;
    for (const auto& slot : snapshot) {
        // A handler removed earlier in this frame is skipped, while one added during it is not in
        // the snapshot and waits for the next.
        if (slot->Removed)
            continue;
        try {
            const std::function<void()> handler = slot->Handler;
            handler();
        } catch (const std::exception& error) {
            if (!std::exchange(slot->Failed, true))
                Log::Info("frame: a handler failed: {0}", QString::fromUtf8(error.what()));
        } catch (...) {
            if (!std::exchange(slot->Failed, true))
                Log::Info("frame: a handler failed with an unknown error");
        }
    }
    if (traced)
        FrameTrace::Write(
            "tick",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

void FrameSource::UpdateTimer()
{
    State& state = Shared();
    const bool wanted = !state.Slots.empty();
    if (!state.Ticker) {
        if (!wanted)
            return;
        state.Ticker = new QTimer;
        // Qt's default coarse timer may be off by about 5 percent of the interval, which would
        // make frames uneven.
        state.Ticker->setTimerType(Qt::PreciseTimer);
        QObject::connect(state.Ticker, &QTimer::timeout, [] { RaiseFrame(); });
    }
    // The refresh rate is read only when the timer starts, so a change of display counts once the
    // list has been empty and fills again.
    if (wanted && !state.Ticker->isActive()) {
        state.Ticker->start(IntervalMilliseconds());
    } else if (!wanted && state.Ticker->isActive()) {
        state.Ticker->stop();
    }
}

} // namespace VorleQuib
