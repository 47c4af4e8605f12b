#pragma once

#include "VorleQuib.Core/Diagnostics/TimedScope.h"

namespace VorleQuib {

/// How long each named per-frame handler takes. While frames are drawn, a line "frames in 30 s: " sums them up
/// every 30 s. UI thread only.
class FrameAudit {
public:
    static void Record(std::string_view name, double milliseconds);

    /// Taken on entry to a handler, so that every way out counts.
    using Scope = TimedScope<&FrameAudit::Record>;

    /// `name` is a literal: "animator", "window". Also starts the 30-s report when it is not running.
    static Scope Time(std::string_view name);

    /// Writes the line and starts over; with nothing measured for a whole interval it stops reporting until the
    /// next measurement.
    static void Report();
    static bool IsReporting();
};

} // namespace VorleQuib
