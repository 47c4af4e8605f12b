#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace VorleQuib {

enum class LocationAccess { Unspecified, Allowed, Denied };

struct GeoPosition {
    double Latitude = 0;
    double Longitude = 0;
};

/// Why no position came; `AccessDenied` when the system or the user refused it to this program.
struct LocationFailure {
    bool AccessDenied = false;
    QString Message;
};

/// The computer's position from the system's location service. Answers come on the UI thread, on a later turn,
/// and not at all once their owner is gone.
class Geolocation {
public:
    static std::unique_ptr<Geolocation> Create();
    virtual ~Geolocation() = default;

    /// Asks, where the system asks the user, whether this program may know the position.
    virtual void RequestAccess(QObject& owner, std::function<void(LocationAccess)> done,
                               std::function<void(const QString&)> failed) = 0;
    /// One position at least as exact as `accuracy` metres, no older than `maximumAge`.
    virtual void Locate(QObject& owner, double accuracy, Seconds maximumAge, Seconds timeout,
                        std::function<void(GeoPosition)> done,
                        std::function<void(const LocationFailure&)> failed) = 0;
};

} // namespace VorleQuib
