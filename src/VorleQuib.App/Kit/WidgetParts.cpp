/*
 * Builds the preset parts of widget views, each configured in one chain and returned pinned to the
 * caller. Optional arguments fall back to the shared look, and its translucent whites come from
 * Visuals.
 */
#include "VorleQuib.App/Kit/WidgetParts.h"

#include "VorleQuib.App/Kit/Visuals.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>

namespace VorleQuib::WidgetParts {

QColor Rgb(std::uint32_t rgb, double opacity)
{
    // Each channel is shifted down and masked, so 0x0A84FF gives 10, 132, 255; bits above the
    // lowest 24 are ignored.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF),
                  std::clamp(RoundEvenToInt(opacity * 255), 0, 255));
}

Pinned<Border> Surface(double width, double height, Element* child, double radius,
                       std::optional<Thickness> padding)
{
    auto surface = MakePinned<Border>();
    surface->Size(width, height)
        .Background(QColor(18, 18, 18))
        .Outline(Visuals::White(0.08), 0.75)
        .CornerRadius(radius)
        .Padding(padding.value_or(Thickness()));
    surface->SetChild(child);
    return surface;
}

Pinned<TextBlock> Text(QString text, double size, std::optional<Brush> brush, bool display,
                       std::optional<QFont::Weight> weight)
{
    auto block = MakePinned<TextBlock>(std::move(text));
    // An explicit weight wins over the one that goes with the face. Hit testing is off, so the
    // text does not take the pointer from the element that holds it.
    block->Size(size)
        .Family(display ? DisplayFont : Visuals::TextFont)
        .Weight(weight.value_or(display ? QFont::DemiBold : QFont::Medium))
        .Foreground(brush.value_or(Visuals::White(0.95)))
        .Trimmed()
        .MaxLines(1)
        .VAlign(VerticalAlignment::Center)
        .HitTestVisible(false);
    return block;
}

Pinned<FontIcon> Icon(char32_t glyph, double size, std::optional<Brush> brush)
{
    auto icon = MakePinned<FontIcon>(glyph, size);
    icon->Family(IconFont)
        .Foreground(brush.value_or(Visuals::White(0.9)))
        .VAlign(VerticalAlignment::Center)
        .HitTestVisible(false);
    return icon;
}

Pinned<Border> Chip(Element* child)
{
    auto chip = MakePinned<Border>();
    // The radius is far above half the height of a line of text, which asks for fully round ends
    // whatever the child's size.
    chip->Background(Visuals::White(0.08))
        .CornerRadius(999)
        .Padding({6, 2})
        .VAlign(VerticalAlignment::Center)
        .HitTestVisible(false);
    chip->SetChild(child);
    return chip;
}

} // namespace VorleQuib::WidgetParts
