/*
 * Stacks a play and a pause glyph in one button and shows the one for what a tap will do.
 * SetPlaying swaps them with a quick key-frame exit and a delayed spring entrance. Two animation
 * systems therefore drive the same properties, and each swap must end what the other system left
 * running.
 */
#include "VorleQuib.App/Features/Media/Controls/PlayPauseButton.h"

#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

namespace VorleQuib {
namespace {

constexpr double Side = 34;
constexpr SpringMotion GrowSpring{0.22, 0.75};
constexpr SpringMotion ShowSpring{0.08, 1};
// Shorter than LeaveSeconds, so the new glyph starts to appear 0.02 s before the old one is gone.
constexpr double GrowDelay = 0.08;
constexpr double LeaveSeconds = 0.1;
const CubicBezier LeaveEasing{0.4, 0, 1, 1};

/// One bar of the pause glyph.
Rectangle& Bar(Grid& glyph, HorizontalAlignment alignment)
{
    auto& bar = glyph.Add<Rectangle>().Fill(Visuals::White(1)).CornerRadius(2.4);
    bar.SetWidth(5.6);
    bar.SetHorizontalAlignment(alignment);
    return bar;
}

} // namespace

// `action` must not be empty, as a tap calls it unchecked. Both glyphs start invisible, and the
// closing SetPlaying call reveals the play glyph.
PlayPauseButton::PlayPauseButton(std::function<void()> action)
{
    Size(Side, Side).Background(Visuals::Clear);
    const QPointF points[] = {{0, 0}, {15, 9.25}, {0, 18.5}};
    auto& play = Insert(Visuals::RoundedPolygon(points, 2.4, Visuals::White(1)));
    play.Size(15, 18.5).Align(HorizontalAlignment::Center, VerticalAlignment::Center);
    play.SetCenterPoint(QPointF(7.5, 9.25));
    // Two bars of 5.6 at the edges of 13.9 leave a gap of 2.7 between them.
    auto& pause = Add<Grid>().Size(13.9, 18.9).Align(HorizontalAlignment::Center, VerticalAlignment::Center);
    pause.SetCenterPoint(QPointF(13.9 / 2, 18.9 / 2));
    Bar(pause, HorizontalAlignment::Left);
    Bar(pause, HorizontalAlignment::Right);
    play_ = &play;
    pause_ = &pause;
    for (Element* glyph : {play_, pause_}) {
        glyph->SetOpacity(0);
        glyph->SetHitTestVisible(false);
    }
    Visuals::ShrinkOnPress(*this, QSizeF(Side, Side), 0.85);
    Tapped.Add([action = std::move(action)](TapArgs& tap) {
        tap.Handled = true;
        action();
    });
    SetPlaying(false);
}

// Repeating the current state returns early, so a running swap is not restarted. The first call
// sets the opacities without motion.
void PlayPauseButton::SetPlaying(bool playing)
{
    if (shown_ == playing)
        return;
    const bool first = !shown_;
    shown_ = playing;
    SetAccessibleName(Strings::Get(playing ? "Pause" : "Play"));
    Element& incoming = playing ? *pause_ : *play_;
    Element& outgoing = playing ? *play_ : *pause_;
    if (first) {
        Animator::Set(incoming, Animator::Property::Opacity, 1);
        Animator::Set(outgoing, Animator::Property::Opacity, 0);
        return;
    }
    // Ends any spring still bringing the leaving glyph in, so that the quick fade takes it from where it is.
    Animator::Set(outgoing, Animator::Property::Scale, outgoing.ScaleX());
    Animator::Set(outgoing, Animator::Property::Opacity, outgoing.Opacity());
    KeyFrames::Start(outgoing, AnimatedProperty::Scale, 0.3, LeaveSeconds, LeaveEasing);
    KeyFrames::Start(outgoing, AnimatedProperty::Opacity, 0, LeaveSeconds, LeaveEasing);

    // After a quick second toggle this glyph may still be on its way out. Its key frames are
    // stopped before the start values are set, or they would go on pulling it towards scale 0.3
    // and opacity 0.
    KeyFrames::Stop(incoming, AnimatedProperty::Scale);
    KeyFrames::Stop(incoming, AnimatedProperty::Opacity);
    Animator::Set(incoming, Animator::Property::Scale, 0.4);
    Animator::Set(incoming, Animator::Property::Opacity, 0);
    Animator::Spring(incoming, Animator::Property::Scale, 1, GrowSpring, GrowDelay);
    Animator::Spring(incoming, Animator::Property::Opacity, 1, ShowSpring, GrowDelay);
}

} // namespace VorleQuib
