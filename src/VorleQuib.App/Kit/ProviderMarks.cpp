/*
 * Builds small element trees for a provider: Create makes the mark, from path markup where Marks
 * has an entry and from a tinted picture otherwise, and Plate and Tile centre that mark on a
 * background. Ring lays Arc over a track for the gauge. Create returns an element even when the
 * markup or the picture cannot be read, so Plate and Tile use it unchecked, while Arc may return
 * null and Ring tests for it. The mark table and the picture cache are function-local statics,
 * filled on first use.
 */
#include "VorleQuib.App/Kit/ProviderMarks.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Layout/ViewBox.h"
#include "VorleQuib.Ui/Shapes/PathMarkup.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QPainter>

#include <cmath>
#include <map>
#include <numbers>

namespace VorleQuib::ProviderMarks {

// A figure that cuts a hole runs against the outline around it, so it stays a hole under a winding
// fill as well as an odd-even one. Circles are single arcs that stop just short of their start, as
// from 256,32 to 255.9,32 with the large-arc flag, because an arc whose end points coincide draws
// nothing.
const std::map<AIProvider, Mark>& Marks()
{
    // Marks of our own: simple figures that tell the services apart at a glance.
    static const std::map<AIProvider, Mark> marks = {
        {AIProvider::Codex,
         {24, 24,
          "M12,1.5 L21.1,6.75 L21.1,17.25 L12,22.5 L2.9,17.25 L2.9,6.75 Z "
          "M12,5.6 L6.4,8.8 L6.4,15.2 L12,18.4 L17.6,15.2 L17.6,8.8 Z M9,10.5 L11.2,12 L9,13.5 Z M12.3,13.2 "
          "H15 V14.4 H12.3 Z"}},
        {AIProvider::Claude,
         {24, 24,
          "M12,1 L13.6,9.2 L19.8,4.2 L14.8,10.4 L23,12 L14.8,13.6 L19.8,19.8 L13.6,14.8 L12,23 L10.4,14.8 "
          "L4.2,19.8 L9.2,13.6 L1,12 L9.2,10.4 L4.2,4.2 L10.4,9.2 Z"}},
        {AIProvider::OpenCode, {24, 24, "M3,3 H21 V21 H3 Z M7.5,7.5 V16.5 H16.5 V7.5 Z"}},
        {AIProvider::Zai, {30, 30, "M5,5 H25 V10 L12.5,20 H25 V25 H5 V20 L17.5,10 H5 Z"}},
        {AIProvider::Grok,
         {512, 512,
          "M256,32 A224,224 0 1 1 255.9,32 Z M256,96 A160,160 0 1 0 256.1,96 Z "
          "M352,112 L400,160 L160,400 L112,352 Z"}},
        {AIProvider::Xai,
         {727.27, 778.68,
          "M40,40 H200 L363.6,289 L527.3,40 H687.3 L443.6,389.3 L687.3,738.7 H527.3 L363.6,489.6 L200,738.7 "
          "H40 "
          "L283.6,389.3 Z"}},
        {AIProvider::Cursor,
         {24, 24, "M12,1.5 L21.5,7 V17 L12,22.5 L2.5,17 V7 Z M12,5.2 L6.2,8.6 L12,12 L17.8,8.6 Z"}},
        {AIProvider::Copilot,
         {24, 24,
          "M7,6 A5,5 0 1 1 6.99,6 Z M7,9 A2,2 0 1 0 7.01,9 Z M17,6 A5,5 0 1 1 16.99,6 Z M17,9 A2,2 0 1 0 "
          "17.01,9 Z "
          "M10.5,17.5 H13.5 V20 H10.5 Z"}},
        {AIProvider::ClinePass,
         {113, 113,
          "M30,20 H83 A20,20 0 0 1 103,40 V78 A20,20 0 0 1 83,98 H30 A20,20 0 0 1 10,78 V40 A20,20 0 0 1 30,20 "
          "Z "
          "M38,45 A8,8 0 1 0 38.01,45 Z M75,45 A8,8 0 1 0 75.01,45 Z"}},
    };
    return marks;
}

int Channel(double x)
{
    // std::clamp lets NaN through, and converting NaN to int is undefined.
    if (std::isnan(x))
        return 0;
    // An input of 0.5 gives 127.5, which goes to the even 128.
    return int(RoundEven(std::clamp(x, 0.0, 1.0) * 255));
}

QColor Color(AIColor channels, double opacity)
{
    return QColor(Channel(channels.R), Channel(channels.G), Channel(channels.B), Channel(opacity));
}

namespace {

/// A shipped picture, read from disk once: marks are made at every render of the views that show them.
/// UI thread only.
const QImage& Picture(const QString& path)
{
    static std::map<QString, QImage> pictures;
    // A picture that fails to load is cached as a null image, so it is not tried again. The
    // returned references stay valid as the map grows, because std::map does not move its entries.
    const auto [found, added] = pictures.try_emplace(path);
    if (added)
        found->second = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return found->second;
}

/// The image's alpha as a shape, filled with the brush.
QImage Tinted(const QString& path, const Brush& brush)
{
    // The copy shares its pixels with the cache until the painter writes, when QImage detaches it,
    // so the cached picture keeps its own colours.
    QImage image = Picture(path);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    // SourceIn replaces the colours with the brush and multiplies its alpha by the picture's, so
    // transparent parts stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), brush.ToQBrush(QRectF(image.rect())));
    return image;
}

} // namespace

Element* Create(AIProvider provider, double size, Brush brush)
{
    const auto found = Marks().find(provider);
    if (found == Marks().end()) {
        auto* image = new Image;
        image
            ->Source(
                Tinted(AppPaths::Asset(QStringLiteral("AIProviders/") +
                                       AIProviderExtensions::LogoAssetName(provider) + QStringLiteral(".png")),
                       brush))
            .Stretch(Stretch::Uniform)
            .Size(size, size)
            .HitTestVisible(false);
        return image;
    }
    auto* box = new ViewBox;
    box->Size(size, size).HitTestVisible(false);
    auto& canvas = box->Set<Canvas>();
    // The canvas measures the outline's own units, 24 by 24 for Codex, inside a box of the
    // requested size.
    canvas.Size(found->second.Width, found->second.Height);
    if (const auto outline = PathMarkup::Parse(found->second.Data)) {
        canvas.Add<Path>(*outline).Fill(std::move(brush));
    } else {
        Log::Info("provider mark {0} failed to parse: the outline is not well-formed path markup",
                  NameOf(provider));
    }
    return box;
}

Element* Plate(AIProvider provider, double size, double markSize, double cornerRadius, double opacity)
{
    auto* plate = new Border;
    plate->Size(size, size).CornerRadius(cornerRadius).Background(Visuals::White(0.1)).HitTestVisible(false);
    // The opacity applies to the mark alone; the plate's white stays at 0.1.
    Element* mark = Create(provider, markSize, Visuals::White(opacity));
    mark->SetHorizontalAlignment(HorizontalAlignment::Center);
    mark->SetVerticalAlignment(VerticalAlignment::Center);
    plate->SetChild(mark);
    return plate;
}

Element* Tile(AIProvider provider, double size)
{
    const auto [first, second] = AIProviderExtensions::TileGradient(provider);
    LinearGradient gradient;
    gradient.Start = {0.5, 0};
    gradient.End = {0.5, 1};
    gradient.Stops = {{0, Color(first, 1)}, {1, Color(second, 1)}};
    auto* tile = new Border;
    // Corner and mark scale with the tile: at size 50 the radius is 12 and the mark 28, while the
    // border keeps its 0.75.
    tile->Size(size, size)
        .CornerRadius(0.24 * size)
        .Background(Brush(gradient))
        .BorderBrush(Visuals::White(0.14))
        .BorderThickness(0.75)
        .HitTestVisible(false);
    Element* mark = Create(provider, 0.56 * size, Visuals::White(1));
    mark->SetHorizontalAlignment(HorizontalAlignment::Center);
    mark->SetVerticalAlignment(VerticalAlignment::Center);
    tile->SetChild(mark);
    return tile;
}

Element* Ring(double size, double strokeWidth, double fraction, Brush value, Brush track)
{
    auto* ring = new Grid;
    ring->Size(size, size).HitTestVisible(false);
    ring->Add<Ellipse>().Stroke(std::move(track), strokeWidth);
    if (Element* arc = Arc(size, strokeWidth, fraction, std::move(value), -90))
        ring->Insert(*arc);
    return ring;
}

Element* Arc(double size, double strokeWidth, double fraction, Brush brush, double startDegrees)
{
    const double f = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    if (f <= 0.001)
        return nullptr;
    // A full sweep would end where it starts, and such an arc vanishes, so a circle is drawn
    // instead.
    if (f >= 0.999) {
        auto* circle = new Ellipse;
        circle->Size(size, size).Stroke(std::move(brush), strokeWidth).HitTestVisible(false);
        return circle;
    }
    // With y pointing down, growing angles turn clockwise and -90 degrees is twelve o'clock. Size
    // 20, stroke 2 and fraction 0.25 from there give r = 9 and an arc from (10, 1) to (19, 10).
    const double r = (size - strokeWidth) / 2;
    const double c = size / 2;
    const double a0 = startDegrees * std::numbers::pi / 180;
    const double a1 = a0 + 2 * std::numbers::pi * f;
    QPainterPath path;
    path.moveTo(QPointF(float(c + r * std::cos(a0)), float(c + r * std::sin(a0))));
    // Past half a turn the arc must take the long way round between its end points, which the
    // large-arc flag selects.
    PathMarkup::ArcTo(path, r, r, 0, f > 0.5, true,
                      QPointF(float(c + r * std::cos(a1)), float(c + r * std::sin(a1))));
    auto* arc = new Path(path);
    arc->Size(size, size).Stroke(std::move(brush), strokeWidth).RoundCaps().HitTestVisible(false);
    return arc;
}

} // namespace VorleQuib::ProviderMarks
