#pragma once

#include "VorleQuib.Ui/Core/Brush.h"
#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include <QPainterPath>

#include <functional>

#include <span>

/// The drawing kit that every view shares: its colours and text font, continuous-corner clips, rounded
/// polygons, press feedback and fades. UI thread only.
namespace VorleQuib::Visuals {

/// Text and glyphs.
inline const QColor WhiteColor{254, 254, 254};
/// Round buttons, album-art placeholders and quick tiles.
inline const QColor FillColor{32, 32, 34};
inline const QString TextFont = Fonts::TextFamily;
/// Lets an element take the pointer where it draws nothing.
inline const Brush Clear = Brush::Transparent();

/// The text colour at `opacity` (0 to 1), its alpha rounded half to even: 0.5 gives 128.
Brush White(double opacity);

/// Clips the element to a continuous-corner rounded rectangle of its size, following every change of it.
void ClipContinuous(Element& element, double radius);

/// The closed polygon through `points`, given clockwise on screen, with every corner rounded by `radius`.
QPainterPath RoundedPolygonOutline(std::span<const QPointF> points, double radius);

/// A filled shape of RoundedPolygonOutline.
Pinned<Path> RoundedPolygon(std::span<const QPointF> points, double radius, Brush fill);

/// A size × size shape holding a right-pointing triangle, the play glyph, with corners rounded by `radius` (at
/// most half the size).
Pinned<Path> RoundedTriangle(double size, Brush fill, double radius);

/// Shrinks the element about its centre (of `size`) to `scale` while it is pressed, and springs it back when
/// the press ends or the pointer leaves. Its other input handling is untouched.
void ShrinkOnPress(Element& element, QSizeF size, double scale);

/// Calls `changed` with true when the pointer enters the element and with false when it leaves.
void OnHover(Element& element, std::function<void(bool hovered)> changed);

/// Eases the element's opacity from where it is to `opacity` over `seconds`, quickly at first.
void FadeTo(Element& element, double opacity, double seconds);

} // namespace VorleQuib::Visuals
