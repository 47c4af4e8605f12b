#pragma once

#include <chrono>
#include <string_view>

namespace VorleQuib {

/// How long each named per-frame handler takes. While frames are drawn, a line "frames in 30 s: " sums them up
/// every 30 s. UI thread only.
class FrameAudit {
public:
    /// Measures from its construction to its end. A handler takes one on entry, so that every way out counts.
    class Scope {
    public:
        /// `name` is a literal: "animator", "window".
        explicit Scope(std::string_view name);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string_view name_;
        std::chrono::steady_clock::time_point start_;
    };

    /// Also starts the 30-s report when it is not running.
    static Scope Time(std::string_view name) { return Scope(name); }

    /// Writes the line and starts over; with nothing measured for a whole interval it stops reporting until the
    /// next measurement.
    static void Report();
    static bool IsReporting();
};

} // namespace VorleQuib
