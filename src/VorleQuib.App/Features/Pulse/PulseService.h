#pragma once

#include "VorleQuib.Core/Pulse/PulseMeters.h"

#include <optional>
#include <vector>

/// What the system monitor offers the other features: the machine's network byte counters, which the network
/// widget reads for its speeds too.
namespace VorleQuib::PulseService {

/// The byte counters of the adapters that are up and neither loopback, tunnel nor virtual; nothing when the
/// listing fails. Any thread.
std::optional<std::vector<InterfaceCounter>> InterfaceCounters();

} // namespace VorleQuib::PulseService
