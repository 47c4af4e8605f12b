#include "VorleQuib.Core/Onboarding/LayoutPreview.h"

#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::LayoutPreview;

TEST(LayoutPreview, TheTimelineOpensByClickLaterThanByHoverAndRepeats)
{
    using enum LayoutPreviewPhase;
    const struct {
        double t;
        LayoutPreviewPhase click;
        LayoutPreviewPhase hover;
        bool atTop;
    } cases[] = {
        {0, Closed, Closed, false},       {0.35, Closed, Closed, true}, {0.8, Hovered, Hovered, true},
        {0.95, Hovered, Open, true},      {1.6, Open, Open, true},      {3.79, Open, Open, true},
        {3.8, Hovered, Hovered, false},   {4.9, Closed, Closed, false}, {5.6, Closed, Closed, false},
        {5.6 + 1.0, Hovered, Open, true}, {-4.6, Hovered, Open, true},
    };
    for (const auto& [t, click, hover, atTop] : cases) {
        EXPECT_EQ(PhaseAt(t, LayoutPreviewOpening::Click), click) << t;
        EXPECT_EQ(PhaseAt(t, LayoutPreviewOpening::Hover), hover) << t;
        EXPECT_EQ(PointerAtTop(t), atTop) << t;
    }
}

TEST(LayoutPreview, OnlyAClickShowsTheRingForFourTenthsOfASecond)
{
    EXPECT_FALSE(ClickProgress(1.59, LayoutPreviewOpening::Click));
    EXPECT_DOUBLE_EQ(ClickProgress(1.6, LayoutPreviewOpening::Click).value_or(-1), 0);
    EXPECT_NEAR(ClickProgress(1.9, LayoutPreviewOpening::Click).value_or(-1), 0.75, 1e-9);
    EXPECT_FALSE(ClickProgress(2.0, LayoutPreviewOpening::Click));
    for (const double t : {1.6, 1.8, 1.99})
        EXPECT_FALSE(ClickProgress(t, LayoutPreviewOpening::Hover)) << t;
}

TEST(LayoutPreview, ShapesHangTheCutOutFromTheEdgeAndDropThePillIn)
{
    using enum LayoutPreviewPhase;
    const struct {
        VorleLayoutStyle style;
        LayoutPreviewPhase phase;
        LayoutPreviewShape shape;
    } cases[] = {
        {VorleLayoutStyle::Vorle, Closed, {92, 5, 0, 0, 2.5}},
        {VorleLayoutStyle::Vorle, Hovered, {100, 9, 0, 0, 4.5}},
        {VorleLayoutStyle::Vorle, Open, {226, 96, 0, 0, 20}},
        {VorleLayoutStyle::Pill, Closed, {47.425, 18.425, -24.425, 9.2125, 9.2125}},
        {VorleLayoutStyle::Pill, Hovered, {47.425, 18.425, 6.955, 9.2125, 9.2125}},
        {VorleLayoutStyle::Pill, Open, {226, 96, 6.955, 23.95, 23.95}},
    };
    for (const auto& [style, phase, expected] : cases) {
        const LayoutPreviewShape shape = Shape(style, phase);
        EXPECT_DOUBLE_EQ(shape.Width, expected.Width) << int(style) << int(phase);
        EXPECT_DOUBLE_EQ(shape.Height, expected.Height) << int(style) << int(phase);
        EXPECT_DOUBLE_EQ(shape.Top, expected.Top) << int(style) << int(phase);
        EXPECT_DOUBLE_EQ(shape.TopRadius, expected.TopRadius) << int(style) << int(phase);
        EXPECT_DOUBLE_EQ(shape.BottomRadius, expected.BottomRadius) << int(style) << int(phase);
    }
}

TEST(LayoutPreview, ThePillSpringsDependOnTheDirection)
{
    using enum LayoutPreviewPhase;
    const auto pill = [](LayoutPreviewPhase phase, bool closing) {
        return Motions(VorleLayoutStyle::Pill, phase, closing);
    };
    EXPECT_EQ(pill(Hovered, false)[2], Motion(SpringMotion{0.483, 0.62}));
    EXPECT_EQ(pill(Hovered, true)[0], Motion(SpringMotion{0.479, 0.894}));
    EXPECT_EQ(pill(Hovered, true)[1], Motion(SpringMotion{0.453, 0.928}));
    EXPECT_EQ(pill(Open, false)[0], Motion(SpringMotion{0.517, 0.824}));
    EXPECT_EQ(pill(Closed, true)[0], Motion(SpringMotion{0.432, 1.019}));
    // The cut-out opens and closes as the overlay does with the default speed, never instantly.
    EXPECT_EQ(Motions(VorleLayoutStyle::Vorle, Open, false)[0], Motion(SpringMotion{0.5, 0.625}));
    EXPECT_EQ(Motions(VorleLayoutStyle::Vorle, Hovered, true)[2], Motion(SpringMotion{0.4, 1}));
}

TEST(LayoutPreview, ContentShowsOnlyOnceTheShapeOpensPastItsHover)
{
    EXPECT_DOUBLE_EQ(ContentOpacity(VorleLayoutStyle::Pill, 18.425), 0);
    EXPECT_DOUBLE_EQ(ContentOpacity(VorleLayoutStyle::Vorle, 9 + 87.0 / 2), 0.25);
    EXPECT_DOUBLE_EQ(ContentOpacity(VorleLayoutStyle::Vorle, 120), 1);
    EXPECT_DOUBLE_EQ(PillCornerRadius(226, 96), 23.95);
    EXPECT_DOUBLE_EQ(PillCornerRadius(10, 18.425), 5);
}
