/*
 * Checks the drawing helpers by their numbers: how alpha is combined, how text is measured, and
 * where the arc of a progress ring ends. Inputs out of range or not finite are included.
 */
#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"

#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::ActivityVisuals;

TEST(ActivityVisuals, ReplacesOrMultipliesTheAlpha)
{
    const QColor half(10, 20, 30, 128);
    // Brush multiplies the alpha the colour has, 128 * 0.5 = 64, while WithAlpha below replaces
    // it, so 0.5 gives 128 of 255.
    EXPECT_EQ(ActivityVisuals::Brush(half, 0.5).Color()->alpha(), 64);
    const struct {
        double opacity;
        int alpha;
    } cases[] = {{0.5, 128}, {-1, 0}, {3, 255}, {NAN, 0}};
    for (const auto& [opacity, alpha] : cases) {
        const QColor result = WithAlpha(half, opacity);
        EXPECT_EQ(result.alpha(), alpha) << opacity;
        // rgb() leaves the alpha out, so this compares the colour alone.
        EXPECT_EQ(result.rgb(), half.rgb());
    }
    EXPECT_EQ(Green, QColor(51, 209, 97));
    EXPECT_EQ(AlertRed, QColor(255, 69, 59));
}

TEST(ActivityVisuals, MeasuresTextToTheWholePixel)
{
    EXPECT_EQ(TextWidth("", 12, QFont::DemiBold), 0);
    const double width = TextWidth("100%", 12, QFont::DemiBold);
    EXPECT_GT(width, 10);
    EXPECT_EQ(width, std::ceil(width));
    EXPECT_GT(TextWidth("100%", 18, QFont::DemiBold), width);
}

TEST(ProgressRing, GrowsClockwiseFromTwelveOClock)
{
    ProgressRing ring(32, 4, Blue, 0.2);
    // The centre is half of 32. The radius is (32 - 4) / 2 = 14, which keeps the whole stroke
    // inside the square.
    const double c = 16, r = 14;
    EXPECT_TRUE(ring.ArcPath().Data().isEmpty()) << "starts with nothing drawn";

    const auto endOf = [&](double fraction) { return ring.Arc(fraction).currentPosition(); };
    const QPointF half = endOf(0.5);
    EXPECT_NEAR(half.x(), c, 1e-9);
    // y grows downwards, so 16 + 14 = 30 is the bottom, six o'clock.
    EXPECT_NEAR(half.y(), c + r, 1e-9);
    const QPointF quarter = endOf(0.25);
    EXPECT_NEAR(quarter.x(), c + r, 1e-9) << "three o'clock";
    EXPECT_NEAR(quarter.y(), c, 1e-9);
    // Three quarters reach round by the bottom to nine o'clock.
    const QRectF threeQuarters = ring.Arc(0.75).boundingRect();
    EXPECT_NEAR(threeQuarters.left(), c - r, 1e-6);
    EXPECT_NEAR(threeQuarters.bottom(), c + r, 1e-6);
    const QRectF full = ring.Arc(0.9999).boundingRect();
    EXPECT_EQ(full, QRectF(2, 2, 28, 28));

    for (const double nothing : {double(NAN), double(INFINITY), -0.5, 0.0}) {
        // Draws something first, so the empty path below proves that the old arc was cleared.
        ring.SetFraction(0.4);
        ring.SetFraction(nothing);
        EXPECT_EQ(ring.Fraction(), 0) << nothing;
        EXPECT_TRUE(ring.ArcPath().Data().isEmpty()) << nothing;
    }
    ring.SetFraction(7);
    EXPECT_EQ(ring.Fraction(), 1);
    ring.SetTint(Green);
    EXPECT_EQ(ring.Tint(), Green);
    EXPECT_FALSE(ring.IsHitTestVisible());
}
