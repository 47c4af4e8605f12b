#pragma once

#include <QPainterPath>
#include <QStringView>

#include <optional>

/// The path mini-language: "F1 M 0,0 L 10,0 10,10 H 0 V 5 C ... S ... Q ... T ... A rx,ry rotation large sweep
/// x,y Z", upper case absolute and lower case relative. F0 fills even-odd (the default), F1 nonzero.
namespace VorleQuib::PathMarkup {

/// Nothing when the text is not a well-formed path.
std::optional<QPainterPath> Parse(QStringView markup);

/// Adds an elliptical arc from the path's current point to `end`, as cubic Béziers.
void ArcTo(QPainterPath& path, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
           QPointF end);

} // namespace VorleQuib::PathMarkup
