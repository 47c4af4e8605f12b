#include "VorleQuib.Core/Geometry/ContinuousCorner.h"
#include "VorleQuib.Core/Geometry/Interpolator.h"
#include "VorleQuib.Core/Geometry/LiquidBridge.h"
#include "VorleQuib.Core/Geometry/SmoothCorner.h"
#include "VorleQuib.Core/Geometry/VorleShapeMetrics.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(Interpolator, ClampsOrCarriesOnSoftlyPastTheEnds)
{
    const struct {
        double x;
        bool soft;
        double expected;
    } cases[] = {
        {5, false, 5}, {20, false, 10}, {-20, false, 0}, {20, true, 7.5}, {-20, true, -5}, {60, true, 0},
    };
    for (const auto& [x, soft, expected] : cases)
        EXPECT_DOUBLE_EQ(Interpolator::Interp(0, 10, x, 0, 10, soft), expected) << x << ' ' << soft;
    // A falling range clamps too.
    EXPECT_DOUBLE_EQ(Interpolator::Interp(0, 10, 20, 10, 0, false), 0);
}

TEST(VorleShapeMetrics, RadiiGrowWithTheShape)
{
    const Size2 closed{185, 9};
    EXPECT_DOUBLE_EQ(VorleShapeMetrics::BottomRadius(closed, 9, false), 5.85);
    EXPECT_DOUBLE_EQ(VorleShapeMetrics::BottomRadius(closed, 109, false), 40);
    EXPECT_DOUBLE_EQ(VorleShapeMetrics::BottomRadius(closed, 109, true), 20);
    EXPECT_DOUBLE_EQ(VorleShapeMetrics::BottomRadius({185, 32}, 32, false), 11);

    // Closed, the ears are as small as the room below the bottom radius allows; fully open they reach 24.
    EXPECT_NEAR(VorleShapeMetrics::EarRadius(closed, 185, 9, false), 3.15, 1e-9);
    EXPECT_DOUBLE_EQ(VorleShapeMetrics::EarRadius(closed, 485, 129, false), 24);
}

TEST(Corners, FitTheirEdges)
{
    EXPECT_NEAR(ContinuousCorner::FitRadius(20, 15), 9.8124, 1e-4);
    EXPECT_EQ(ContinuousCorner::FitRadius(-3, 15), 0);
    EXPECT_EQ(ContinuousCorner::FitRadius(5, 15), 5);
    EXPECT_EQ(SmoothCorner::FitRadius(30, 40, 20), 10);
    EXPECT_EQ(SmoothCorner::FitRadius(-1, 40, 20), 0);

    EXPECT_EQ(SmoothCorner::Ease(10, 10, 0.6), (EdgeEase{.Extent = 10, .ArcAlong = 10}));
    EXPECT_EQ(SmoothCorner::Ease(0, 10, 0.6), EdgeEase{});

    // Full smoothing on a long edge: the arc starts a quarter turn's sine in, and the legs join it smoothly.
    const EdgeEase ease = SmoothCorner::Ease(10, 100, 1);
    EXPECT_DOUBLE_EQ(ease.Extent, 20);
    EXPECT_NEAR(ease.ArcAlong, 10 * (1 - std::sqrt(0.5)), 1e-12);
    EXPECT_NEAR(ease.ArcAcross, 10 * (1 - std::sqrt(0.5)), 1e-12);
    EXPECT_GT(ease.Handle, 0);
    EXPECT_DOUBLE_EQ(ease.Lead, 2 * ease.Handle);
    // Smoothing is cut back so that the corner fits its half edge.
    EXPECT_DOUBLE_EQ(SmoothCorner::Ease(10, 15, 1).Extent, 15);
}

TEST(LiquidBridge, JoinsNearCirclesOnly)
{
    const BridgeStyle style{.HandleRate = 2.4, .Spread = 0.5, .MaximumGap = 20, .Power = 1};
    const auto touching = LiquidBridge::Between({{0, 0}, 10}, {{20, 0}, 10}, style);
    ASSERT_TRUE(touching);
    // Symmetric circles give a bridge mirrored about the line through the centres.
    EXPECT_NEAR(touching->StartA.y(), -touching->StartB.y(), 1e-9);
    EXPECT_NEAR(touching->EndA.x(), 20 - touching->StartA.x(), 1e-9);
    EXPECT_NEAR(std::hypot(touching->StartA.x(), touching->StartA.y()), 10, 1e-9);
    EXPECT_NEAR(std::hypot(touching->EndB.x() - 20, touching->EndB.y()), 10, 1e-9);

    EXPECT_TRUE(LiquidBridge::Between({{0, 0}, 10}, {{15, 0}, 8}, style)) << "overlapping";
    EXPECT_FALSE(LiquidBridge::Between({{0, 0}, 10}, {{40, 0}, 10}, style)) << "gap equal to the maximum";
    EXPECT_FALSE(LiquidBridge::Between({{0, 0}, 10}, {{2, 0}, 3}, style)) << "one inside the other";
    EXPECT_FALSE(LiquidBridge::Between({{0, 0}, 0}, {{5, 0}, 3}, style)) << "no radius";

    const QPointF point = LiquidBridge::Polar({1, 2}, std::numbers::pi / 2, 3);
    EXPECT_NEAR(point.x(), 1, 1e-12);
    EXPECT_NEAR(point.y(), 5, 1e-12);
}
