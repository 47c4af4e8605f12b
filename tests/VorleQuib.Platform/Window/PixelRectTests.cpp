/*
 * Pins down the edge rules of PixelRect with tables of plain values: when it is empty, how two are
 * joined, and which edges count as inside.
 */
#include "VorleQuib.Platform/Window/PixelRect.h"

#include "Printing.h"
#include "support/Support.h"

namespace VorleQuib {

namespace {

TEST(PixelRect, IsEmptyWithoutWidthOrHeight)
{
    const struct {
        PixelRect rect;
        // Right at or left of Left is empty, as in {30, 0, 10, 10}; negative coordinates alone are
        // not.
        bool empty;
    } cases[] = {
        {{0, 0, 0, 0}, true},    {{10, 10, 10, 20}, true}, {{10, 20, 30, 20}, true},
        {{30, 0, 10, 10}, true}, {{0, 0, 1, 1}, false},    {{-5, -5, 5, 5}, false},
    };
    for (const auto& [rect, empty] : cases)
        EXPECT_EQ(rect.IsEmpty(), empty) << testing::PrintToString(rect);
}

TEST(PixelRect, UnionIsTheBoundingBoxAndSkipsAnEmptySide)
{
    // The empty one lies partly outside a on purpose: taken by its edges it would stretch the
    // union to {0, 0, 40, 80}.
    const PixelRect a{0, 0, 10, 10}, far{100, 50, 120, 60}, empty{40, 40, 40, 80};
    const struct {
        PixelRect left, right, expected;
    } cases[] = {
        {a, far, {0, 0, 120, 60}},         {far, a, {0, 0, 120, 60}}, {empty, a, a}, {a, empty, a},
        {empty, PixelRect{}, PixelRect{}},
    };
    for (const auto& [left, right, expected] : cases)
        EXPECT_EQ(left.Union(right), expected) << testing::PrintToString(left) << testing::PrintToString(right);
}

TEST(PixelRect, CoversOnAllFourSides)
{
    const PixelRect monitor{0, 0, 1920, 1080};
    // Equal edges still cover; a bottom of 1040 falls 40 short of 1080 and does not.
    EXPECT_TRUE(PixelRect({0, 0, 1920, 1080}).Covers(monitor));
    EXPECT_TRUE(PixelRect({-8, -8, 1928, 1088}).Covers(monitor));
    EXPECT_FALSE(PixelRect({0, 0, 1920, 1040}).Covers(monitor));
    // Right and bottom are exclusive, so (1919, 1079) is the last pixel inside.
    EXPECT_TRUE(monitor.Contains({1919, 1079}));
    EXPECT_FALSE(monitor.Contains({1920, 0}));
}

} // namespace
} // namespace VorleQuib
