#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QObject>

#include <memory>

namespace VorleQuib {

/// A switch that could not be read or moved, with the system's message.
class SystemSwitchError : public Error {
public:
    using Error::Error;
};

/// The system's energy saver. Changed is raised on the UI thread.
class EnergySaverMonitor : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<EnergySaverMonitor> Create();

    /// Throws SystemSwitchError.
    virtual bool IsOn() const = 0;
    /// Why Changed will never be raised, as when the system refused the subscription: the state then changes
    /// only when it is read again. Empty when the changes are followed.
    virtual QString EventsFailure() const = 0;

signals:
    void Changed();
};

/// Switches that are read when asked. Safe on any thread; they may take a moment, so call them off the UI
/// thread.
namespace SystemSwitches {

/// Every radio switched off at once. Throws SystemSwitchError.
bool AirplaneModeOn();

/// How many copies of the system's live-captions program run. Throws SystemSwitchError.
int LiveCaptionsProcesses();

/// Asks the running live-captions program to close, or starts it. Throws SystemSwitchError when it cannot be
/// started or found, or the system refuses.
void ToggleLiveCaptions();

} // namespace SystemSwitches
} // namespace VorleQuib
