/*
 * Checks which spring each movement gets from the settings and what replaces it under reduced
 * motion. The settings can act in two ways: translucency picks another base spring, and the open
 * speed divides the response.
 */
#include "VorleQuib.Core/Overlay/VorleSprings.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(VorleSprings, FollowTheSettings)
{
    const GeneralSettings standard;
    const GeneralSettings slowest{.VorleOpenSpeed = VorleOpenSpeed::Slowest};
    const GeneralSettings translucent{.Transluscent = true, .VorleOpenSpeed = VorleOpenSpeed::Slower};
    // Slowest divides by 0.65 and Slower by 0.8, but not everywhere: the hover pop ignores the
    // speed, and hover out follows it only in the standard look, keeping 0.58 when translucent.
    const struct {
        Motion motion;
        SpringMotion expected;
    } cases[] = {
        {VorleSprings::Open(standard, false), {0.5, 0.625}},
        {VorleSprings::Open(slowest, false), {0.5 / 0.65, 0.625}},
        {VorleSprings::Open(translucent, false), {0.48 / 0.8, 0.88}},
        {VorleSprings::Close(slowest, false), {0.4 / 0.65, 1.0}},
        {VorleSprings::Close(translucent, false), {0.4 / 0.8, 0.95}},
        {VorleSprings::HoverPop(slowest, false), {0.4, 0.45}},
        {VorleSprings::HoverPop(translucent, false), {0.58, 0.68}},
        {VorleSprings::HoverOut(slowest, false), {0.4 / 0.65, 1.0}},
        {VorleSprings::HoverOut(translucent, false), {0.58, 1.0}},
        {VorleSprings::Intense(false), {0.5, 0.55}},
        {VorleSprings::HandleHeight(false), {0.5, 0.75}},
        {VorleSprings::LiveActivityResize(standard, false), {0.5, 0.85}},
        {VorleSprings::LiveActivityResize(translucent, false), {0.5, 0.8}},
    };
    for (const auto& [motion, expected] : cases) {
        // Throws if the motion is not a spring, so a row that wrongly returns an easing fails
        // here.
        const auto& spring = std::get<SpringMotion>(motion);
        EXPECT_DOUBLE_EQ(spring.Response, expected.Response) << ToString(motion);
        EXPECT_DOUBLE_EQ(spring.DampingFraction, expected.DampingFraction) << ToString(motion);
    }
    // Reduced motion gives the same 0.2 easing for each of these, even at the slowest open speed.
    for (const Motion& reduced :
         {VorleSprings::Open(slowest, true), VorleSprings::HoverOut(standard, true),
          VorleSprings::Intense(true), VorleSprings::LiveActivityResize(standard, true)})
        EXPECT_EQ(reduced, Motion(EaseInOutMotion{0.2}));
}
