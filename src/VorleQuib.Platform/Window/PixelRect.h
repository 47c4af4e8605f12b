#pragma once

#include <algorithm>
#include <cstdint>

namespace VorleQuib {

/// A point in physical pixels of the virtual screen.
struct PixelPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

/// A rectangle in physical pixels, exchanged with the system's window layer. Right and Bottom are exclusive.
struct PixelRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }

    /// The smallest rectangle that holds both; an empty side gives the other one as it is.
    PixelRect Union(const PixelRect& other) const
    {
        if (IsEmpty())
            return other;
        if (other.IsEmpty())
            return *this;
        return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
                std::max(Bottom, other.Bottom)};
    }

    /// Whether this one covers `other` on all four sides.
    bool Covers(const PixelRect& other) const
    {
        return Left <= other.Left && Top <= other.Top && Right >= other.Right && Bottom >= other.Bottom;
    }

    bool Contains(PixelPoint point) const
    {
        return point.X >= Left && point.X < Right && point.Y >= Top && point.Y < Bottom;
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace VorleQuib
