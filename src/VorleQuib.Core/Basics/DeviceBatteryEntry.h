#pragma once

#include "VorleQuib.Core/Basics/Guid.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace VorleQuib {

/// A device's battery as the system lists it, with the physical device it belongs to: what the Bluetooth back
/// end reads and the power widget's rules decide on.
struct DeviceBatteryEntry {
    QString Id;
    /// The device's own name.
    QString Name;
    /// The level as the system boxes it; `LevelIsInteger` says whether it was a byte or a 32-bit integer.
    std::optional<std::int64_t> Level;
    bool LevelIsInteger = false;
    /// The physical device that several entries of one device share.
    std::optional<Guid> Container;
    /// Filled when the container was looked up.
    std::optional<QString> ContainerName;
    std::optional<bool> ContainerConnected;
    /// The container could not be looked up; the message is the system's.
    std::optional<QString> ContainerFailure;
};

} // namespace VorleQuib
