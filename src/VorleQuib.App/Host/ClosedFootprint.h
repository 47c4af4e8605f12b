#pragma once

#include <cmath>

namespace VorleQuib {

/// The compact bubble beside the closed shape; all zero when none shows.
struct ClosedBubble {
    double Width = 0;
    double Height = 0;
    double Gap = 0;
    double Top = 0;
};

/// What the closed-state layer occupies around the closed shape. Lengths in device-independent pixels.
struct ClosedFootprint {
    /// Added on each side of the closed shape.
    double Wing = 0;
    /// Height of the row that holds the wings.
    double Row = 0;
    /// Height of the card below the row.
    double Card = 0;
    /// The footprint of the volume or brightness indicator.
    bool IsHud = false;
    ClosedBubble Bubble;

    /// Then the closed shape shows no content of the layer, whatever the bubble does.
    bool IsEmpty() const { return Wing <= 0 && Card <= 0; }

    /// Every member equal; two not-a-numbers are equal, so that a layer announces only real changes.
    friend bool operator==(const ClosedFootprint& a, const ClosedFootprint& b)
    {
        const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
        return same(a.Wing, b.Wing) && same(a.Row, b.Row) && same(a.Card, b.Card) && a.IsHud == b.IsHud &&
               same(a.Bubble.Width, b.Bubble.Width) && same(a.Bubble.Height, b.Bubble.Height) &&
               same(a.Bubble.Gap, b.Bubble.Gap) && same(a.Bubble.Top, b.Bubble.Top);
    }
};

} // namespace VorleQuib
