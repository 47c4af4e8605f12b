/*
 * Lets GoogleTest show a PixelRect by its four edges in failure messages.
 */
#pragma once

#include "VorleQuib.Platform/Window/PixelRect.h"

#include <ostream>

namespace VorleQuib {

// Found by argument-dependent lookup, so it must stay in PixelRect's namespace.
inline void PrintTo(const PixelRect& r, std::ostream* out)
{
    *out << '(' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ')';
}

} // namespace VorleQuib
