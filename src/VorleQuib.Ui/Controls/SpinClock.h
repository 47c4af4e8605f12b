#pragma once

namespace VorleQuib {

class Element;

/// Repaints indicators that spin on their own on the frame callback, subscribed only while at least one of them
/// spins, and every spinner reads the same time, so that they turn in step. UI thread only.
class SpinClock {
public:
    /// Repaints `element` on every frame while `spinning`. An element must say false before it dies.
    static void Set(Element& element, bool spinning);
    static bool IsRunning();
    static int Spinners();
    /// Seconds on the shared clock.
    static double Now();
};

} // namespace VorleQuib
