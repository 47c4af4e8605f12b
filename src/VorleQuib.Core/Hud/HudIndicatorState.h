#pragma once

#include "VorleQuib.Core/Hud/HudIndicator.h"

#include <QObject>

#include <optional>

namespace VorleQuib {

/// The indicator one closed layer shows and when it goes, on the hub's clock in seconds. UI thread only.
class HudIndicatorState : public QObject {
    Q_OBJECT
public:
    /// How long an indicator stays after the last key or report.
    static constexpr double Lifetime = 1;

    const std::optional<HudIndicator>& Current() const { return current_; }
    std::optional<double> Deadline() const { return deadline_; }

    /// A repeat of the current indicator only moves the deadline.
    void Show(const HudIndicator& indicator, double now);
    void Clear();
    /// Clears once `now` has reached the deadline.
    void Advance(double now);

signals:
    /// The indicator appeared, changed kind or value, or went.
    void Changed();

private:
    std::optional<HudIndicator> current_;
    std::optional<double> deadline_;
};

} // namespace VorleQuib
