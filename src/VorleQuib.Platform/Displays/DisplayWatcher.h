#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

namespace VorleQuib {

/// Tells when displays were added, removed or rearranged, or a display's work area changed (a task bar moved).
/// Changes come in bursts: Changed is raised for each message of the system, on the UI thread.
class DisplayWatcher : public QObject {
    Q_OBJECT
public:
    /// A watcher that never raises Changed where the system tells nothing (no display server).
    static std::unique_ptr<DisplayWatcher> Create();

    /// The hidden window that receives the system's broadcasts on Windows; 0 elsewhere.
    virtual std::uintptr_t MessageWindow() const { return 0; }

signals:
    void Changed();
};

} // namespace VorleQuib
