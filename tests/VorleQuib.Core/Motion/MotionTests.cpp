#include "VorleQuib.Core/Motion/AnimatedValue.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

struct SpringRun {
    double Peak = 0;
    int Frames = 0;
};

/// Steps at 60 frames a second until the value rests.
SpringRun RunToRest(AnimatedValue& value)
{
    SpringRun run;
    while (value.Step(1.0 / 60) && run.Frames < 10'000) {
        run.Peak = std::max(run.Peak, value.Value());
        ++run.Frames;
    }
    return run;
}

} // namespace

TEST(SpringMotion, FactoriesDeriveTheDamping)
{
    EXPECT_DOUBLE_EQ(SpringMotion::Bouncy(0.4, 0.25).DampingFraction, 0.45);
    EXPECT_DOUBLE_EQ(SpringMotion::Spring(0.5, -0.5).DampingFraction, 2);
    EXPECT_DOUBLE_EQ(SpringMotion::Spring(0.5, 0.2).DampingFraction, 0.8);
    EXPECT_DOUBLE_EQ(SpringMotion::SmoothExtraBounce(0.25).DampingFraction, 0.75);
    EXPECT_DOUBLE_EQ((SpringMotion{0.5, 1}.WithSpeed(0.8).Response), 0.625);
    EXPECT_EQ(ToString(SpringMotion{0.5, 0.625}), "SpringMotion { Response = 0.5, DampingFraction = 0.625 }");
    EXPECT_EQ(ToString(DelayedMotion{EaseInOutMotion{0.2}, 0.1}),
              "DelayedMotion { Motion = EaseInOutMotion { Duration = 0.2 }, Delay = 0.1 }");
}

TEST(AnimatedValue, CriticalSpringsSettleWithoutOvershootAndBouncyOnesOvershoot)
{
    AnimatedValue critical(0, 0.001);
    critical.AnimateTo(1, SpringMotion{0.5, 1.0});
    const SpringRun calm = RunToRest(critical);
    EXPECT_LE(calm.Peak, 1.0);
    EXPECT_LT(calm.Frames, 120);
    EXPECT_EQ(critical.Value(), 1);
    EXPECT_EQ(critical.Velocity(), 0);

    AnimatedValue bouncy(0, 0.001);
    bouncy.AnimateTo(1, SpringMotion{0.5, 0.625});
    EXPECT_GT(RunToRest(bouncy).Peak, 1.01);
    EXPECT_EQ(bouncy.Value(), 1);
}

TEST(AnimatedValue, RepeatingARequestKeepsTheRunningMotion)
{
    AnimatedValue value(0, 0.001);
    value.AnimateTo(1, SpringMotion{0.5, 1.0});
    value.Step(0.1);
    const double velocity = value.Velocity();
    const double position = value.Value();
    value.AnimateTo(1, SpringMotion{0.5, 1.0});
    EXPECT_EQ(value.Velocity(), velocity);
    EXPECT_FALSE(value.IsSettled());

    // A new target starts from where the value is, keeping its speed.
    value.AnimateTo(2, SpringMotion{0.5, 1.0});
    EXPECT_EQ(value.Value(), position);
    EXPECT_EQ(value.Velocity(), velocity);

    // So does another motion toward the same target.
    value.AnimateTo(2, EaseInOutMotion{0.2});
    EXPECT_EQ(value.Velocity(), velocity);
    EXPECT_EQ(std::get<EaseInOutMotion>(value.Motion()).Duration, 0.2);
}

TEST(AnimatedValue, RestsWhenThereIsNothingToDo)
{
    AnimatedValue value(5, 0.001);
    value.AnimateTo(5.0005, SpringMotion{});
    EXPECT_TRUE(value.IsSettled());
    EXPECT_EQ(value.Value(), 5.0005);
    EXPECT_FALSE(value.Step(1.0 / 60));

    value.AnimateTo(6, SpringMotion{});
    for (const double dt : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(value.Step(dt));
        EXPECT_EQ(value.Value(), 5.0005) << dt;
    }
    value.Snap(3);
    EXPECT_TRUE(value.IsSettled());
    EXPECT_EQ(value.Target(), 3);
}

TEST(AnimatedValue, AnEaseArrivesExactlyOnTime)
{
    AnimatedValue value(0, 0.001);
    value.AnimateTo(10, EaseInOutMotion{0.2});
    EXPECT_TRUE(value.Step(0.05));
    EXPECT_NEAR(value.Value(), 1.25, 1e-12);
    EXPECT_TRUE(value.Step(0.05));
    EXPECT_NEAR(value.Value(), 5, 1e-12);
    EXPECT_TRUE(value.Step(0.05));
    EXPECT_FALSE(value.Step(0.05));
    EXPECT_EQ(value.Value(), 10);
    EXPECT_TRUE(value.IsSettled());
}

TEST(AnimatedValue, ALongFrameStaysStable)
{
    // A stiff spring over a 100 ms hitch would explode in one Euler step.
    AnimatedValue value(0, 0.001);
    value.AnimateTo(1, SpringMotion{0.05, 0.5});
    value.Step(0.1);
    EXPECT_LT(std::abs(value.Value()), 3);
    RunToRest(value);
    EXPECT_EQ(value.Value(), 1);
}
