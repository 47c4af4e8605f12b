#pragma once

#include <QRect>
#include <QSize>

namespace VorleQuib::WindowPlacement {

/// A window of the `wanted` size centred in `area`, in pixels; shrunk to the area where it is larger.
QRect Centered(const QRect& area, QSize wanted);

} // namespace VorleQuib::WindowPlacement
