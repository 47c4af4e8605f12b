#pragma once

#include "VorleQuib.Core/AIUsage/AIUsageModel.h"
#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <QColor>

#include <map>

/// The drawing kit of the meters and of the agents' views: colours from three channels, each service's mark,
/// the mark on a plate or a gradient tile, and the circular gauge. Every element returned is new and belongs to
/// the caller. UI thread only.
namespace VorleQuib::ProviderMarks {

/// One vector mark: an outline in path markup, in a box of its own.
struct Mark {
    double Width = 0;
    double Height = 0;
    QString Data;
};

/// The marks drawn as outlines; Antigravity's is an image.
const std::map<AIProvider, Mark>& Marks();

/// 0..1, times 255, halves to even; NaN gives 0.
int Channel(double x);
QColor Color(AIColor channels, double opacity);

/// The provider's mark, size × size, filled with the brush.
Element* Create(AIProvider provider, double size, Brush brush);
/// The mark on a faint rounded square.
Element* Plate(AIProvider provider, double size, double markSize, double cornerRadius, double opacity);
/// The mark in white on the provider's gradient.
Element* Tile(AIProvider provider, double size);
/// A track and, over it, the arc of the fraction from twelve o'clock, clockwise.
Element* Ring(double size, double strokeWidth, double fraction, Brush value, Brush track);
/// Nothing for next to no fraction; a full circle for next to all of it.
Element* Arc(double size, double strokeWidth, double fraction, Brush brush, double startDegrees);

} // namespace VorleQuib::ProviderMarks
