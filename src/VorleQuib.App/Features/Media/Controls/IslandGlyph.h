#pragma once

#include <QString>
#include <QTransform>

namespace VorleQuib {

/// A vector glyph drawn in a 24 × 24 icon box and how it is fitted into an island button: the window of the box
/// from ViewStart, ViewSide wide, is scaled to Size.
struct IslandGlyph {
    /// Path markup in icon units.
    QString Data;
    double Size = 30;
    double ViewStart = 0;
    double ViewSide = 24;
    bool Mirror = false;
    /// Degrees.
    double Turn = 0;
    double Scale = 1;
    /// Where the icon's centre lands across the window; down it is always 12.
    double CentreX = 12;

    /// Icon units to the glyph's square: about the centre turned, scaled (mirrored), moved into the window
    /// and scaled to Size.
    QTransform Transform() const;

    bool operator==(const IslandGlyph&) const = default;
};

/// The four glyphs of the island's transport buttons.
namespace IslandGlyphs {
const IslandGlyph& Pause();
const IslandGlyph& Play();
const IslandGlyph& Next();
const IslandGlyph& Previous();
} // namespace IslandGlyphs

} // namespace VorleQuib
