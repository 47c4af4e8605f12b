/*
 * Covers the volume HUD from key press to drawing: which presses are swallowed, what a press does
 * to the volume, and how the bar, its label and the wings are sized. The key filter is the
 * stateful part, since its answer to a key up depends on the key down before it; the other tests
 * call plain functions with fixed numbers.
 */
#include "VorleQuib.Core/Hud/HudKeyLogic.h"
#include "VorleQuib.Core/Hud/HudLayout.h"
#include "VorleQuib.Core/Hud/VolumeKeyFilter.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(HudKeyLogic, StepsInSixteenthsOrSixtyFourthsAndMuteShowsZero)
{
    using enum HudKey;
    // The last number expected is the level to show, which differs from the volume only when
    // muted: muting at 0.4 keeps 0.4 and shows 0. A step up also unmutes, and 0.97 + 1/16 stops at
    // 1. A fine step down from 0.01 stops at 0, because 1/64 is larger.
    const struct {
        HudKey key;
        double volume;
        bool muted, fine;
        HudVolumeChange expected;
    } cases[] = {
        {Up, 0.5, false, false, {0.5625, false, 0.5625}},
        {Up, 0.97, true, false, {1, false, 1}},
        {Down, 0.01, false, true, {0, false, 0}},
        {Down, 0.5, false, true, {0.5 - 1.0 / 64, false, 0.5 - 1.0 / 64}},
        {Up, 1.4, false, true, {1, false, 1}},
        {Mute, 0.4, false, false, {0.4, true, 0}},
        {Mute, 0.4, true, false, {0.4, false, 0.4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HudKeyLogic::ApplyVolume(c.key, c.volume, c.muted, c.fine), c.expected)
            << int(c.key) << " at " << c.volume;
}

TEST(VolumeIndicatorBarLayout, LightsSegmentsAndFollowsThemWithTheLabel)
{
    using namespace VolumeIndicatorBarLayout;
    // A level above zero lights at least one segment, although 40 x 0.001 rounds to none.
    EXPECT_EQ(LitCount(40, 0.001), 1);
    EXPECT_EQ(LitCount(40, 1.5), 40);
    EXPECT_EQ(LitCount(0, 0.5), 0);
    EXPECT_EQ(LitCount(40, 0), 0);
    // 41 x 0.5625 is 23.06, which gives 23.
    EXPECT_EQ(LitCount(41, 0.5625), 23);

    // 41 segments of a 268-wide bar take 41 x 3 + 40 x 3.5 = 263.
    EXPECT_DOUBLE_EQ(LeadingInset(268, 41, 3, 3.5), 2.5);
    EXPECT_EQ(LeadingInset(268, 0, 3, 3.5), 0);
    // With nothing lit the fill ends at the leading inset; with all 41 lit it ends at 2.5 + 263 =
    // 265.5, with no gap after the last segment.
    EXPECT_DOUBLE_EQ(FillEnd(268, 41, 0, 3, 3.5), 2.5);
    EXPECT_DOUBLE_EQ(FillEnd(268, 41, 41, 3, 3.5), 265.5);
    EXPECT_DOUBLE_EQ(FillEnd(268, 41, 99, 3, 3.5), 265.5);

    // The label follows the fill between a minimum of 52 and the bar width less 2. The upper limit
    // wins when they collide, so a 40-wide bar gives 38.
    EXPECT_EQ(LabelWidth(268, 10), 52);
    EXPECT_EQ(LabelWidth(268, 265.5), 265.5);
    EXPECT_EQ(LabelWidth(268, 280), 266);
    EXPECT_EQ(LabelWidth(40, 10), 38);
}

TEST(HudLayout, SizesBothLooks)
{
    EXPECT_EQ(HudLayout::ClassicFootprint(185, 32), (ActivityFootprint{69.5, 63}));
    EXPECT_EQ(HudLayout::ClassicFootprint(260, 32).Wing, 59);
    // A height of 32 gets 63 below it, 95 together; 100 is already past that, and the result stops
    // at 0 instead of going negative.
    EXPECT_EQ(HudLayout::ClassicFootprint(185, 100).Below, 0);
    EXPECT_EQ(HudLayout::InlineWingWidth(10, 10), 84);
    EXPECT_EQ(HudLayout::InlineWingWidth(60.2, 10), 111);
    EXPECT_EQ(HudLayout::InlineWingWidth(10, 22), 89);
}

TEST(VolumeKeyFilter, KeepsAKeyUpExactlyWhenItsKeyDownWasKept)
{
    using enum VolumeKeyEvent::Kind;
    VolumeKeyFilter filter;
    std::vector<HudKey> handled;
    bool accept = true;
    // The returned value decides whether the filter swallows the key; accept is captured by
    // reference so that the test can change the answer between events.
    const auto handle = [&](HudKey key) {
        handled.push_back(key);
        return accept;
    };
    const auto event = [](std::uint32_t key, VolumeKeyEvent::Kind kind, bool injected = false) {
        return VolumeKeyEvent{.VirtualKey = key, .Message = kind, .Injected = injected};
    };

    EXPECT_FALSE(filter.Filter(event(0x41, Down), handle)) << "not a volume key";
    EXPECT_FALSE(filter.Filter(event(VolumeKeyCodes::Up, Down, true), handle)) << "injected";
    EXPECT_TRUE(handled.empty());

    EXPECT_TRUE(filter.Filter(event(VolumeKeyCodes::Up, Down), handle));
    accept = false;
    // The handler refuses this repeat, but the press began swallowed, so its key up must be
    // swallowed too. Otherwise other programs would see a release without a press.
    EXPECT_FALSE(filter.Filter(event(VolumeKeyCodes::Up, Down), handle)) << "a repeat passed on";
    EXPECT_TRUE(filter.Filter(event(VolumeKeyCodes::Up, Up), handle)) << "the swallowed press ends swallowed";
    EXPECT_FALSE(filter.Filter(event(VolumeKeyCodes::Up, Up), handle));

    EXPECT_FALSE(filter.Filter(event(VolumeKeyCodes::Mute, Down), handle));
    EXPECT_FALSE(filter.Filter(event(VolumeKeyCodes::Mute, Up), handle)) << "a passed press ends passed";
    // Neither key ups nor injected or foreign keys reach the handler.
    EXPECT_EQ(handled, (std::vector{HudKey::Up, HudKey::Up, HudKey::Mute}));

    accept = true;
    EXPECT_TRUE(filter.Filter(event(VolumeKeyCodes::Down, Down), handle));
    filter.Reset();
    EXPECT_FALSE(filter.Filter(event(VolumeKeyCodes::Down, Up), handle)) << "forgotten with the hook";
}
