/*
 * Holds the small value types that layout and drawing share: side lengths, corner radii,
 * alignments and orientation, with functions that take a Thickness off a box or add it.
 */
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <limits>

namespace VorleQuib {

// Stays infinite when a finite thickness is taken off or added, so Deflate and Inflate pass an
// unbounded size through.
inline constexpr double Infinite = std::numeric_limits<double>::infinity();

/// Lengths on the four sides, in device-independent pixels: margins, padding and border widths. Negative
/// margins are allowed and let an element overhang its slot.
struct Thickness {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    constexpr Thickness() = default;
    // Not explicit, so a plain number can stand where a Thickness is expected.
    constexpr Thickness(double all) : Left(all), Top(all), Right(all), Bottom(all) {}
    // The pair means horizontal then vertical, not left and top: (8, 2) gives 8, 2, 8, 2.
    constexpr Thickness(double horizontal, double vertical)
        : Left(horizontal), Top(vertical), Right(horizontal), Bottom(vertical)
    {
    }
    constexpr Thickness(double left, double top, double right, double bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }

    constexpr double Horizontal() const { return Left + Right; }
    constexpr double Vertical() const { return Top + Bottom; }
    // Looks at the sides one by one, since sums can cancel out: left -4 with right 4 has a
    // Horizontal() of 0 but is not zero.
    constexpr bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    bool operator==(const Thickness&) const = default;
};

/// Radii of the four corners, clockwise from the top left.
struct CornerRadius {
    double TopLeft = 0;
    double TopRight = 0;
    double BottomRight = 0;
    double BottomLeft = 0;

    constexpr CornerRadius() = default;
    constexpr CornerRadius(double all) : TopLeft(all), TopRight(all), BottomRight(all), BottomLeft(all) {}
    // The third value is the bottom right corner, not the bottom left.
    constexpr CornerRadius(double topLeft, double topRight, double bottomRight, double bottomLeft)
        : TopLeft(topLeft), TopRight(topRight), BottomRight(bottomRight), BottomLeft(bottomLeft)
    {
    }

    constexpr bool IsZero() const
    {
        return TopLeft == 0 && TopRight == 0 && BottomRight == 0 && BottomLeft == 0;
    }
    bool operator==(const CornerRadius&) const = default;
};

// Stretch comes first, so it is what a value-initialized alignment holds.
enum class HorizontalAlignment { Stretch, Left, Center, Right };
enum class VerticalAlignment { Stretch, Top, Center, Bottom };
enum class Orientation { Vertical, Horizontal };

inline constexpr Orientation Horizontal = Orientation::Horizontal;
inline constexpr Orientation Vertical = Orientation::Vertical;

QRectF Deflate(const QRectF& rect, const Thickness& thickness);
QSizeF Deflate(const QSizeF& size, const Thickness& thickness);
QSizeF Inflate(const QSizeF& size, const Thickness& thickness);

} // namespace VorleQuib
