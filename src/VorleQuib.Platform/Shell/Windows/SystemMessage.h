#pragma once

#include <QString>

#include <cstdint>

namespace VorleQuib::Windows {

/// The system's own text for one of its error codes, or "error N" where it has none.
QString SystemMessage(std::uint32_t code);

} // namespace VorleQuib::Windows
