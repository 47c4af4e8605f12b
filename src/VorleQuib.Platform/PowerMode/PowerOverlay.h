#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Guid.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace VorleQuib {

/// The system has no power modes to read or set (an older Windows, or no power-profile service).
class PowerModesMissing : public Error {
public:
    using Error::Error;
};

/// The system's power mode as Windows' overlay schemes name it; on Linux the power-profile service's three
/// profiles stand for the three schemes. Each call may wait on the system for a few seconds: call them on
/// the pool, one at a time.
namespace PowerOverlay {
/// Nothing when the system answers with an error. Throws PowerModesMissing.
std::optional<Guid> Effective();
/// 0, or the system's error code. Throws PowerModesMissing.
std::uint32_t SetActive(const Guid& scheme);
} // namespace PowerOverlay

} // namespace VorleQuib
