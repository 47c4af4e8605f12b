/*
 * Keeps two timers running while the activation count is above zero; both call Sample. Activate
 * publishes the wanted metrics and level in Shared under its lock. A pool task copies them, reads
 * the machine without holding the lock and hands the result back to the UI thread, which stores it
 * and emits Updated. The count, the timers and the interval stay on the UI thread and need no
 * lock.
 */
#include "VorleQuib.App/Features/Pulse/PulseSampler.h"

#include "VorleQuib.App/Features/Pulse/PulseReaders.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <algorithm>

namespace VorleQuib {

/// What a measurement on the pool reads: the set and level under the lock, and the busy flag.
struct PulseSampler::Shared {
    std::mutex Lock;
    std::set<PulseMetric> Metrics;
    PulseDetailLevel Level = PulseDetailLevel::None;
    // Set by Sample and cleared on the pool. It also keeps two reads from using the same readers
    // at once.
    std::atomic<bool> Busy = false;
};

PulseSampler& PulseSampler::Instance()
{
    // Allocated once and never deleted, so no destructor runs at exit while a measurement may
    // still be on the pool.
    static PulseSampler* sampler = new PulseSampler(std::make_shared<PulseReaders>(SystemCounters::Create()));
    return *sampler;
}

PulseSampler::PulseSampler(std::shared_ptr<PulseReaders> readers)
    : readers_(std::move(readers)), shared_(std::make_shared<Shared>())
{
}

PulseSampler::~PulseSampler() = default;

void PulseSampler::Activate(const PulseWidgetSettings& settings)
{
    const PulseWidgetSettings normal = settings.Normalized();
    const std::set<PulseMetric> metrics = normal.SampledMetrics();
    const PulseDetailLevel level = normal.DetailLevel();
    bool restart = normal.Interval != interval_;
    {
        std::lock_guard lock(shared_->Lock);
        // A smaller set or less detail takes effect at the next tick; more needs a measurement now.
        restart = restart || !std::includes(shared_->Metrics.begin(), shared_->Metrics.end(), metrics.begin(),
                                            metrics.end());
        restart = restart || level > shared_->Level;
        shared_->Metrics = metrics;
        shared_->Level = level;
    }
    interval_ = normal.Interval;
    // The increment stands first in the test, so the count rises whether or not a restart follows.
    if (activations_++ == 0 || restart)
        Restart();
}

void PulseSampler::Deactivate()
{
    activations_ = std::max(0, activations_ - 1);
    if (activations_ == 0 && IsRunning()) {
        StopTimers();
        Log::Info("pulse: sampling stopped");
    }
}

void PulseSampler::Restart()
{
    Log::Info("pulse: sampling every {0} s", interval_);
    StopTimers();
    periodic_ = std::make_unique<Timer>();
    once_ = std::make_unique<Timer>();
    periodic_->Repeat(Seconds(double(interval_)), [this] { Sample(); });
    once_->Start(Seconds(0.6), [this] { Sample(); });
    Sample();
}

void PulseSampler::StopTimers()
{
    periodic_.reset();
    once_.reset();
}

void PulseSampler::Sample()
{
    if (shared_->Busy.exchange(true))
        return;
    RunInBackground(
        *this,
        [readers = readers_, shared = shared_] {
            std::set<PulseMetric> metrics;
            PulseDetailLevel level;
            {
                std::lock_guard lock(shared->Lock);
                metrics = shared->Metrics;
                level = shared->Level;
            }
            // Clears Busy on a return and on an exception alike; otherwise one failed read would
            // make every later sample skip.
            struct Release {
                Shared& Owner;
                ~Release() { Owner.Busy = false; }
            } release{*shared};
            return readers->Read(metrics, level);
        },
        [this](PulseReading reading) {
            // The last widget may have gone while the read was running; its late result is
            // dropped.
            if (activations_ == 0)
                return;
            history_.Add(reading);
            emit Updated();
        },
        [](const std::exception& error) { Log::Info("pulse: sample failed: {0}", error.what()); });
}

} // namespace VorleQuib
