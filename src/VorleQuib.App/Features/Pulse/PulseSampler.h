#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Pulse/PulseReading.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace VorleQuib {

class PulseReaders;

/// Measures the machine while at least one statistics widget is visible: at once, again 0.6 s later (so that
/// the figures that need two samples show quickly) and then every interval. Measurements run on the pool; each
/// is added to the history on the UI thread, which then raises Updated. A measurement still running when the
/// next is due makes that one skip. Activate and Deactivate on the UI thread.
class PulseSampler : public QObject {
    Q_OBJECT
public:
    static PulseSampler& Instance();

    /// `readers` measures; the sampler keeps it for its life.
    explicit PulseSampler(std::shared_ptr<PulseReaders> readers);
    ~PulseSampler() override;

    void Activate(const PulseWidgetSettings& settings);
    void Deactivate();

    const PulseHistory& History() const { return history_; }
    int Activations() const { return activations_; }
    bool IsRunning() const { return periodic_ != nullptr; }

signals:
    void Updated();

private:
    struct Shared;

    void Restart();
    void StopTimers();
    void Sample();

    std::shared_ptr<PulseReaders> readers_;
    std::shared_ptr<Shared> shared_;
    PulseHistory history_;
    int activations_ = 0;
    int interval_ = 2;
    std::unique_ptr<Timer> periodic_;
    std::unique_ptr<Timer> once_;
};

} // namespace VorleQuib
