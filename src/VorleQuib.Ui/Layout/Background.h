#pragma once

#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Core/Geometry.h"

class QPainter;

namespace VorleQuib {

/// Fills `box` with `brush`, its corners rounded by `radius`; an invisible brush paints nothing.
void PaintBackground(QPainter& painter, const QRectF& box, const Brush& brush, const CornerRadius& radius = {});

} // namespace VorleQuib
