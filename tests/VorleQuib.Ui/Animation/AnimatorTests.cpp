/*
 * Drives springs, key frames and the frame source that feeds them, and checks values,
 * subscriptions and log lines. Most tests hand frame times to Animator::OnFrame or
 * KeyFrames::OnFrame themselves, which makes the motion independent of real time; a few let the
 * event loop tick and wait. The running animations and frame handlers are shared by the whole
 * process, so the tests let their springs settle or compare against a count taken at the start.
 */
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Animation/FrameSource.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include "VorleQuib.Core/Diagnostics/FrameClock.h"
#include "VorleQuib.Core/Motion/AnimatedValue.h"

#include "support/Support.h"

#include <stdexcept>

namespace VorleQuib {
namespace {

constexpr std::int64_t Frame = 166'667; // 1/60 s in FrameClock units
const SpringMotion Gentle{0.5, 1.0};

/// Frames with a clock of its own, so that a test says how much time passes.
struct Frames {
    // The clock starts at 100 s and has no link to the real one. OnFrame sees a new time only
    // through Step, so adding to Now directly stands for time in which no frame came.
    std::int64_t Now = 1'000'000'000;

    void Step(std::int64_t ticks = Frame)
    {
        Now += ticks;
        Animator::OnFrame(Now);
    }
    /// Steps until every spring has settled; false when that takes more than ten seconds of frames.
    bool Settle()
    {
        // 600 frames of 1/60 s are the ten seconds; the bound keeps a spring that never settles
        // from hanging the test.
        for (int i = 0; i < 600 && Animator::IsRunning(); ++i)
            Step();
        return !Animator::IsRunning();
    }
};

TEST(Animator, SpringToTheCurrentValueSubscribesOnceAndLeavesOnTheNextFrame)
{
    auto element = MakePinned<Border>();
    // The count is compared with this one rather than with zero, so handlers that are already
    // subscribed don't matter.
    const int before = FrameSource::HandlerCount();
    Animator::Spring(*element, Animator::Property::Opacity, 1, Gentle);
    Animator::Spring(*element, Animator::Property::Opacity, 1, Gentle);
    EXPECT_TRUE(Animator::IsRunning());
    EXPECT_EQ(FrameSource::HandlerCount(), before + 1);

    Frames frames;
    frames.Step();
    EXPECT_FALSE(Animator::IsRunning());
    EXPECT_EQ(FrameSource::HandlerCount(), before);
}

TEST(Animator, SpringEndsExactlyOnItsTargetAndClampsOpacity)
{
    auto element = MakePinned<Border>();
    element->SetOpacity(0);
    Frames frames;
    Animator::Spring(*element, Animator::Property::Scale, 2, Gentle);
    // The target 1.5 lies beyond the range of an opacity, so the spring must end on 1. The scale
    // spring beside it must land on 2 exactly, for both axes, and not merely close to it.
    Animator::Spring(*element, Animator::Property::Opacity, 1.5, SpringMotion{0.3, 0.6});
    frames.Step();
    EXPECT_GT(element->ScaleX(), 1);
    EXPECT_LT(element->ScaleX(), 2);
    ASSERT_TRUE(frames.Settle());
    EXPECT_EQ(element->ScaleX(), 2);
    EXPECT_EQ(element->ScaleY(), 2);
    EXPECT_EQ(element->Opacity(), 1);
}

TEST(Animator, DelayedSpringStartsAboutSixFramesLater)
{
    auto first = MakePinned<Border>(), second = MakePinned<Border>();
    Frames frames;
    Animator::Spring(*first, Animator::Property::TranslationX, 100, Gentle);
    Animator::Spring(*second, Animator::Property::TranslationX, 100, Gentle, 0.1);
    int framesBeforeMoving = 0;
    // The count includes the frame on which the element first moves. A delay of 0.1 s is six
    // frames, so movement shows on the seventh or, with rounding, the eighth. The limit of 20 ends
    // the loop if it never moves.
    while (second->TranslationX() == 0 && framesBeforeMoving < 20) {
        frames.Step();
        ++framesBeforeMoving;
    }
    EXPECT_GT(first->TranslationX(), 0);
    EXPECT_GE(framesBeforeMoving, 7);
    EXPECT_LE(framesBeforeMoving, 8);
    ASSERT_TRUE(frames.Settle());
}

TEST(Animator, SetStopsTheSpringAndTheNextSpringStartsFromIt)
{
    auto element = MakePinned<Border>();
    Frames frames;
    Animator::Spring(*element, Animator::Property::TranslationY, 100, Gentle);
    frames.Step();
    frames.Step();
    Animator::Set(*element, Animator::Property::TranslationY, 10);
    EXPECT_FALSE(Animator::IsAnimating(*element, Animator::Property::TranslationY));
    // A spring that was still running would pull the value away from 10 on this frame.
    frames.Step();
    EXPECT_EQ(element->TranslationY(), 10);

    Animator::Spring(*element, Animator::Property::TranslationY, 20, Gentle);
    frames.Step();
    // The first frame must lead on from 10, the value that was set, and cover less than a tenth of
    // the way to 20.
    EXPECT_GT(element->TranslationY(), 10);
    EXPECT_LT(element->TranslationY(), 11);
    ASSERT_TRUE(frames.Settle());
    EXPECT_EQ(element->TranslationY(), 20);
}

TEST(Animator, FrameTimeIsOneSixtiethAfterAPauseAndAtMostFiftyMilliseconds)
{
    auto element = MakePinned<Border>();
    Frames frames;
    frames.Now += 10'000'000'000; // a long idle time since the last frame
    Animator::Spring(*element, Animator::Property::TranslationX, 100, Gentle);
    // Five seconds pass on the clock between the start of the spring and its first frame, yet that
    // frame counts as 1/60 s. The AnimatedValue below is stepped by the expected times and serves
    // as the reference.
    frames.Step(50'000'000);
    AnimatedValue expected(0);
    expected.AnimateTo(100, Gentle);
    expected.Step(1.0 / 60);
    EXPECT_DOUBLE_EQ(element->TranslationX(), expected.Value());

    frames.Step(30'000'000); // a 3-s stall
    // Three seconds are cut to 0.05 s, so a stall slows the motion down instead of making it jump.
    expected.Step(0.05);
    EXPECT_DOUBLE_EQ(element->TranslationX(), expected.Value());
    ASSERT_TRUE(frames.Settle());
}

TEST(Animator, DeletedElementCostsItsSpringAndOneLogLine)
{
    LogCapture log;
    auto kept = MakePinned<Border>();
    auto doomed = MakePinned<Border>();
    Frames frames;
    Animator::Spring(*kept, Animator::Property::Scale, 1.5, Gentle);
    Animator::Spring(*doomed, Animator::Property::Scale, 1.5, Gentle);
    frames.Step();
    // Reset only gives up the pin; the sweep then destroys the element at once, so that the next
    // frame finds the spring without its target. The other spring must run on to its end.
    doomed.Reset();
    SweepDetachedElements();
    frames.Step();
    EXPECT_EQ(log.Count("animator: dropped a Scale spring, its visual is gone"), 1);
    ASSERT_TRUE(frames.Settle());
    EXPECT_EQ(kept->ScaleX(), 1.5);
}

TEST(Animator, RunsOnTheFrameSourceUntilSettledAndThenStopsIt)
{
    auto element = MakePinned<Border>();
    Animator::Spring(*element, Animator::Property::Scale, 1.2, SpringMotion{0.15, 1.0});
    KeyFrames::Start(*element, AnimatedProperty::Opacity, 0.25, 0.1, {0, 0, 0.58, 1});
    EXPECT_TRUE(FrameSource::IsTicking());
    // Here the event loop supplies the frames. The spring and the key frames share the source,
    // which may stop only when both are done.
    EXPECT_TRUE(WaitUntil([] { return !Animator::IsRunning() && KeyFrames::Count() == 0; }));
    EXPECT_EQ(element->ScaleX(), 1.2);
    EXPECT_EQ(element->Opacity(), 0.25);
    EXPECT_FALSE(FrameSource::IsTicking());
}

TEST(AnimatedProperty, TranslationMovesAlongOneAxisAtATime)
{
    auto element = MakePinned<Border>();
    element->SetTranslation(5, 7);
    // Writing one axis sets the other to 0: (5, 7) becomes (3, 0) here and (0, 4) after the next
    // write.
    WriteProperty(*element, AnimatedProperty::TranslationX, 3);
    EXPECT_EQ(element->TranslationX(), 3);
    EXPECT_EQ(element->TranslationY(), 0);
    WriteProperty(*element, AnimatedProperty::TranslationY, 4);
    EXPECT_EQ(element->TranslationX(), 0);
    EXPECT_EQ(ReadProperty(*element, AnimatedProperty::TranslationY), 4);
}

TEST(KeyFrames, EaseFromTheCurrentValueAndEndOnTheTarget)
{
    auto element = MakePinned<Border>();
    const CubicBezier easeOut{0, 0, 0.58, 1};
    KeyFrames::Start(*element, AnimatedProperty::Opacity, 0, 0.2, easeOut);
    // Read after Start, so the real time elapsed is never less than the offsets below. The 0.2 s
    // last 2,000,000 units: the first frame falls at about half time, where the curve has covered
    // some 0.68 and the opacity is near 0.32, and the second falls past the end.
    const std::int64_t start = FrameClock::Now();
    KeyFrames::OnFrame(start + 1'000'000);
    // Eased out: past the half-way mark at half the time.
    EXPECT_LT(element->Opacity(), 0.5);
    EXPECT_GT(element->Opacity(), 0.1);
    EXPECT_TRUE(KeyFrames::IsRunning(*element, AnimatedProperty::Opacity));
    KeyFrames::OnFrame(start + 2'500'000);
    EXPECT_EQ(element->Opacity(), 0);
    EXPECT_EQ(KeyFrames::Count(), 0);
}

TEST(KeyFrames, SpringTakesOverAndBadDurationsJump)
{
    auto element = MakePinned<Border>();
    KeyFrames::Start(*element, AnimatedProperty::Opacity, 0, 1, {});
    Animator::Spring(*element, AnimatedProperty::Opacity, 0.5, Gentle);
    EXPECT_FALSE(KeyFrames::IsRunning(*element, AnimatedProperty::Opacity));
    Frames frames;
    ASSERT_TRUE(frames.Settle());

    // With no usable duration the target is written at once and no animation is left running.
    for (const double seconds : {0.0, -1.0, std::nan("")}) {
        KeyFrames::Start(*element, AnimatedProperty::Scale, 3, seconds, {});
        EXPECT_FALSE(KeyFrames::IsRunning(*element, AnimatedProperty::Scale)) << seconds;
    }
    EXPECT_EQ(element->ScaleX(), 3);
    EXPECT_EQ(KeyFrames::Count(), 0);
}

TEST(Animator, TargetsThatAreNoNumberChangeNothing)
{
    auto element = MakePinned<Border>();
    // A NaN target must be turned away before a spring starts, as it could never settle on it.
    Animator::Spring(*element, Animator::Property::Scale, std::nan(""), Gentle);
    EXPECT_FALSE(Animator::IsRunning());
    Animator::Set(*element, Animator::Property::TranslationX, INFINITY);
    EXPECT_EQ(element->ScaleX(), 1);
    EXPECT_EQ(element->TranslationX(), 0);
}

TEST(CubicBezier, EndsAtItsEndsAndFollowsItsControlPoints)
{
    const struct {
        CubicBezier Curve;
        double Progress;
        double Expected;
    } cases[] = {
        {{0, 0, 1, 1}, 0.3, 0.3},           {{0.25, 0.1, 0.25, 1}, 0, 0}, {{0.25, 0.1, 0.25, 1}, 1, 1},
        {{0, 0, 0.58, 1}, -0.5, 0},         {{0, 0, 0.58, 1}, 2, 1},      {{0.42, 0, 1, 1}, 0.5, 0.3153},
        {{0, 0, 0.58, 1}, 0.5, 1 - 0.3153},
    };
    for (const auto& [curve, progress, expected] : cases)
        EXPECT_NEAR(curve.At(progress), expected, 1e-3) << curve.X1 << ' ' << curve.Y1 << ' ' << progress;
}

TEST(FrameSource, TicksOnlyWhileSubscribedAndSurvivesAThrowingHandler)
{
    LogCapture log;
    int frames = 0;
    {
        // The throwing handler is subscribed first, so the counter beside it can reach 3 only if
        // the exception doesn't end the frame. Its message must still be logged just once.
        auto failing = FrameSource::Subscribe([] { throw std::runtime_error("broken view"); });
        auto counting = FrameSource::Subscribe([&] { ++frames; });
        EXPECT_TRUE(FrameSource::IsTicking());
        EXPECT_TRUE(WaitUntil([&] { return frames >= 3; }));
    }
    // Both subscriptions ended with the block above, so ticking stops and a frame raised by hand
    // reaches nobody.
    EXPECT_FALSE(FrameSource::IsTicking());
    EXPECT_EQ(log.Count("frame: a handler failed: broken view"), 1);
    const int seen = frames;
    FrameSource::RaiseFrame();
    EXPECT_EQ(frames, seen);
}

TEST(FrameSource, HandlerMayEndItsOwnSubscription)
{
    int calls = 0;
    // Declared ahead of the handler, which captures it by reference and resets it during its own
    // call.
    FrameSource::Subscription subscription;
    subscription = FrameSource::Subscribe([&] {
        ++calls;
        subscription.Reset();
    });
    FrameSource::RaiseFrame();
    FrameSource::RaiseFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(FrameSource::IsTicking());
}

} // namespace
} // namespace VorleQuib
