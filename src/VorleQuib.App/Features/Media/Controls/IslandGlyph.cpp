/*
 * Holds the path markup of the transport glyphs and builds the matrix that fits each one to its
 * button size. Next and Previous share one path, told apart by the mirror flag, and Play is an
 * upward triangle turned a quarter clockwise.
 */
#include "VorleQuib.App/Features/Media/Controls/IslandGlyph.h"

#include <cmath>

namespace VorleQuib {
namespace {

/// Exact for quarter turns, so that a turned glyph keeps its edges on whole units.
std::pair<double, double> SineCosine(double degrees)
{
    const double quarters = degrees / 90;
    if (quarters == std::round(quarters)) {
        static constexpr double sines[] = {0, 1, 0, -1};
        // The remainder of a negative number is negative in C++, hence the added 4: -90 degrees
        // gives -1, then index 3, so sine -1 and cosine 0.
        const int index = ((int(quarters) % 4) + 4) % 4;
        return {sines[index], sines[(index + 1) % 4]};
    }
    const double radians = degrees * M_PI / 180;
    return {std::sin(radians), std::cos(radians)};
}

const QString BarsData = QStringLiteral("M 4,7 A 3,3 0 0 1 10,7 L 10,17 A 3,3 0 0 1 4,17 Z "
                                        "M 14,7 A 3,3 0 0 1 20,7 L 20,17 A 3,3 0 0 1 14,17 Z");
const QString TriangleData =
    QStringLiteral("M 10.27,3 Q 12,0.4 13.73,3 L 21.13,17 Q 22.6,20 19.4,20 L 4.6,20 Q 1.4,20 2.87,17 Z");
const QString FastForwardData = QStringLiteral(
    "M 3.25,7.2 Q 3.25,5.6 4.6,6.4 L 11.2,10.7 Q 12.5,12 11.2,13.3 L 4.6,17.6 Q 3.25,18.4 "
    "3.25,16.8 Z M 11.5,7.2 Q 11.5,5.6 12.85,6.4 L 19.45,10.7 Q 20.75,12 19.45,13.3 L 12.85,17.6 "
    "Q 11.5,18.4 11.5,16.8 Z");

} // namespace

// Maps icon units to the glyph's square. For Play, the point (12, 2) near the tip becomes (0, -10)
// about the centre, (10, 0) turned, (8, 0) scaled, (17.1, 8.7) in the window and about (29.5, 15)
// in the square of 30.
QTransform IslandGlyph::Transform() const
{
    const auto [sine, cosine] = SineCosine(Turn);
    // QTransform's products apply the left factor first.
    const QTransform centre = QTransform::fromTranslate(-12, -12);
    const QTransform turn(cosine, sine, -sine, cosine, 0, 0);
    // Mirroring comes after the turn, so it swaps left and right as seen on screen, whatever the
    // turn.
    const QTransform scale = QTransform::fromScale(Mirror ? -Scale : Scale, Scale);
    const QTransform window = QTransform::fromTranslate(CentreX - ViewStart, 12 - ViewStart);
    const QTransform fit = QTransform::fromScale(Size / ViewSide, Size / ViewSide);
    return centre * turn * scale * window * fit;
}

const IslandGlyph& IslandGlyphs::Pause()
{
    // The values follow the order of the struct's fields, so moving a field there changes the
    // meaning of all four glyphs.
    static const IslandGlyph glyph{BarsData, 30, 3.3, 17.39, false, 0, 1, 12};
    return glyph;
}

const IslandGlyph& IslandGlyphs::Play()
{
    static const IslandGlyph glyph{TriangleData, 30, 3.3, 17.39, false, 90, 0.8, 12.4};
    return glyph;
}

const IslandGlyph& IslandGlyphs::Next()
{
    static const IslandGlyph glyph{FastForwardData, 34, 2.555, 18.89, false, 0, 1, 12};
    return glyph;
}

const IslandGlyph& IslandGlyphs::Previous()
{
    static const IslandGlyph glyph{FastForwardData, 34, 2.555, 18.89, true, 0, 1, 12};
    return glyph;
}

} // namespace VorleQuib
