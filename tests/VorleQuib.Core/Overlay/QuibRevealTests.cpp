/*
 * Checks the curve that fades content in as the panel opens, from its smoothstep base to the full
 * state of opacity, scale, offset and blur.
 */
#include "VorleQuib.Core/Overlay/QuibReveal.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(QuibReveal, ShowsOpaqueContentLateAndTranslucentContentEarly)
{
    EXPECT_EQ(QuibReveal::Smoothstep(-1), 0);
    EXPECT_EQ(QuibReveal::Smoothstep(0.5), 0.5);
    EXPECT_EQ(QuibReveal::Smoothstep(2), 1);

    // Opaque content is half visible at 0.89, translucent content already at 0.625. At that
    // midpoint the scale and offset are halfway too, but the translucent blur still stands at 12.
    // Reduced motion keeps the fade and drops scaling, offset and blur.
    const struct {
        double progress;
        bool translucent;
        bool reduce;
        QuibRevealState expected;
    } cases[] = {
        {0.7, false, false, {0, 0.96, 0, 8}}, {0.89, false, false, {0.5, 0.98, 0, 4}},
        {1, false, false, {1, 1, 0, 0}},      {0.89, false, true, {0.5, 1, 0, 0}},
        {0.3, true, false, {0, 0.94, 8, 12}}, {0.625, true, false, {0.5, 0.97, 4, 12}},
        {0.625, true, true, {0.5, 1, 0, 0}},  {1, true, false, {1, 1, 0, 0}},
    };
    for (const auto& [progress, translucent, reduce, expected] : cases) {
        const QuibRevealState state = QuibReveal::Compute(progress, translucent, reduce);
        EXPECT_NEAR(state.Opacity, expected.Opacity, 1e-9) << progress << translucent << reduce;
        EXPECT_NEAR(state.Scale, expected.Scale, 1e-9) << progress << translucent << reduce;
        EXPECT_NEAR(state.Offset, expected.Offset, 1e-9) << progress << translucent << reduce;
        EXPECT_NEAR(state.Blur, expected.Blur, 1e-9) << progress << translucent << reduce;
    }
}
