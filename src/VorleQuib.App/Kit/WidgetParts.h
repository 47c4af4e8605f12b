#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <cstdint>
#include <optional>

/// The small building blocks of widget views: colours, the dark surface, texts in the two widget fonts, glyph
/// icons and chips. Each part is made unparented; put it into a panel or border. UI thread only.
namespace VorleQuib::WidgetParts {

/// Headings and figures.
inline const QString DisplayFont = Fonts::DisplayFamily;
/// A glyph missing from the first face is taken from the second.
inline const QString IconFont = Fonts::IconFamily + QStringLiteral(", ") + Fonts::IconFallbackFamily;

inline const QColor Orange{255, 179, 92};
inline const QColor Green{135, 227, 163};
inline const QColor Red{255, 107, 99};
inline const QColor Yellow{247, 201, 107};
inline const QColor Blue{10, 132, 255};

/// 0xRRGGBB at `opacity` (0 to 1), its alpha rounded half to even.
QColor Rgb(std::uint32_t rgb, double opacity = 1);

/// The dark widget surface, a hairline border round it, holding `child` (which it takes) when given.
Pinned<Border> Surface(double width, double height, Element* child, double radius,
                       std::optional<Thickness> padding = {});

/// One line, trimmed with an ellipsis, vertically centred; the display face is semibold and the text face
/// medium unless `weight` says otherwise.
Pinned<TextBlock> Text(QString text, double size, std::optional<Brush> brush = {}, bool display = false,
                       std::optional<QFont::Weight> weight = {});

Pinned<FontIcon> Icon(char32_t glyph, double size, std::optional<Brush> brush = {});

/// A pill of faint white round `child` (which it takes).
Pinned<Border> Chip(Element* child);

} // namespace VorleQuib::WidgetParts
