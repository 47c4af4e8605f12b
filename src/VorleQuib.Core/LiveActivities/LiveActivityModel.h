#pragma once

#include <cmath>

namespace VorleQuib {

/// What a presenter is told of the closed shape. Lengths in device-independent pixels.
struct ClosedPill {
    /// The closed shape without any wings.
    double Width = 0;
    /// The row the wings sit in; never less than 32.
    double RowHeight = 32;
    /// The floating capsule rather than the cut-out.
    bool Island = false;

    friend bool operator==(const ClosedPill&, const ClosedPill&) = default;
};

/// The room a presenter asks for around the closed shape.
struct ActivityFootprint {
    /// Added on each side.
    double Wing = 0;
    /// The card under the row; 0 for none.
    double Below = 0;

    friend bool operator==(const ActivityFootprint&, const ActivityFootprint&) = default;
};

/// Facts that presenters add before the ranking; each presenter changes its own flag at most.
struct LiveActivityContext {
    bool AgentAlertUrgent = true;
    bool CalendarAllowed = true;
    bool CalendarUrgent = false;
    bool BatteryAllowed = true;
    bool PomodoroFrontmost = true;
    bool UpdateAnnouncing = false;

    friend bool operator==(const LiveActivityContext&, const LiveActivityContext&) = default;
};

} // namespace VorleQuib
