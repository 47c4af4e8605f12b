#pragma once

#include <cstdint>

namespace VorleQuib {

/// The Windows virtual-key code of the key whose first-level symbol is `keysym`, so that owners see the same
/// codes on both systems: 65 for a and A, 13 for Return. 0 for a symbol without one.
std::int32_t VirtualKeyFromKeysym(std::uint32_t keysym);

} // namespace VorleQuib
