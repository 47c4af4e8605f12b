/*
 * Builds the media views' small round buttons from one base that handles the hover disc, the press
 * shrink and the tap, and leaves the glyph to its subclasses. A tap is marked handled, then runs
 * OnClick for the subclass's own motion and only after that the caller's action. Pointer entry and
 * exit fade the disc and pass the hover state on through OnHover. The skip button springs its
 * triangles along on a tap and relies on a single-shot timer to put them back.
 */
#include "VorleQuib.App/Features/Media/Controls/RoundButton.h"

#include "VorleQuib.App/Features/Media/Controls/MediaMotion.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

namespace VorleQuib {
namespace {

constexpr double Side = 27;
constexpr double HoverSeconds = 0.2;
constexpr int SettleMs = 450;
// Added to the first triangle's left edge of -1.5 this gives 5.5, where the second one rests.
constexpr double Slide = 7;

} // namespace

RoundButton::RoundButton(std::function<void()> action)
{
    Size(Side, Side).Background(Visuals::Clear);
    SetVerticalAlignment(VerticalAlignment::Center);
    disc_ = &Add<Ellipse>().Fill(Brush(Visuals::FillColor));
    disc_->SetOpacity(0);
    disc_->SetHitTestVisible(false);
    PointerEntered.Add([this](PointerArgs&) {
        Visuals::FadeTo(*disc_, 1, HoverSeconds);
        OnHover(true);
    });
    PointerExited.Add([this](PointerArgs&) {
        Visuals::FadeTo(*disc_, 0, HoverSeconds);
        OnHover(false);
    });
    Visuals::ShrinkOnPress(*this, QSizeF(Side, Side), 0.85);
    // The handler owns the action and calls it unchecked, so callers must not pass an empty
    // function, which would throw std::bad_function_call.
    Tapped.Add([this, action = std::move(action)](TapArgs& tap) {
        tap.Handled = true;
        OnClick();
        action();
    });
}

TrackButton::TrackButton(bool forward, std::function<void()> action) : RoundButton(std::move(action))
{
    auto& canvas = Add<Canvas>().Size(Side, Side).HitTestVisible(false);
    const double lefts[] = {-1.5, 5.5, 15.5};
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        Path& triangle = canvas.Insert(Visuals::RoundedTriangle(13, Visuals::White(i == 0 ? 1 : 0.85), 1.1));
        triangle.SetCanvasPosition({lefts[i], 7});
        // Scales about the middle of its left edge.
        triangle.SetCenterPoint(QPointF(0, 6.5));
        triangles_[i] = &triangle;
    }
    if (!forward) {
        // Going back reuses the forward layout mirrored about the middle, so the same slide of +7
        // runs to the left.
        canvas.SetCenterPoint(QPointF(Side / 2, Side / 2));
        canvas.SetScale(-1, 1);
    }
    reset_.setSingleShot(true);
    reset_.setInterval(SettleMs);
    QObject::connect(&reset_, &QTimer::timeout, &reset_, [this] { ResetPose(); });
    ResetPose();
}

// The translation counts only when animating; the direct path puts it back to zero.
void TrackButton::Set(Element& triangle, double scale, double opacity, double translation, bool animate)
{
    if (animate) {
        Animator::Spring(triangle, Animator::Property::Scale, scale, MediaMotion::Skip);
        Animator::Spring(triangle, Animator::Property::TranslationX, translation, MediaMotion::Skip);
        Animator::Spring(triangle, Animator::Property::Opacity, opacity, MediaMotion::Skip);
        return;
    }
    Animator::Set(triangle, Animator::Property::Scale, scale);
    Animator::Set(triangle, Animator::Property::Opacity, opacity);
    Animator::Set(triangle, Animator::Property::TranslationX, 0);
}

void TrackButton::ResetPose()
{
    // The middle triangle rests a little smaller than the front one.
    Set(*triangles_[0], 0.1, 0, 0, false);
    Set(*triangles_[1], 0.95, 1, 0, false);
    Set(*triangles_[2], 1, 1, 0, false);
}

void TrackButton::OnClick()
{
    // One place along: the first grows in where the second rested, the last shrinks away.
    Set(*triangles_[0], 1, 1, Slide, true);
    Set(*triangles_[1], 1, 1, Slide, true);
    Set(*triangles_[2], 0.01, 0, Slide, true);
    // Starting a running QTimer restarts its interval, so the reset can't cut into the slide of a
    // later tap.
    reset_.start();
}

void TrackButton::OnHover(bool over)
{
    // The first triangle is left out: it is invisible at rest and already full white.
    for (std::size_t i = 1; i < triangles_.size(); ++i)
        triangles_[i]->SetFill(Visuals::White(over ? 1 : 0.85));
}

DismissButton::DismissButton(std::function<void()> action) : RoundButton(std::move(action))
{
    QPainterPath cross;
    cross.moveTo(0, 0);
    cross.lineTo(9.2, 9.2);
    // The second moveTo lifts the pen, so no line joins the two strokes.
    cross.moveTo(0, 9.2);
    cross.lineTo(9.2, 0);
    auto& glyph = Add<Path>(cross).Stroke(Visuals::White(1), 2).RoundCaps();
    glyph.Size(9.2, 9.2).Align(HorizontalAlignment::Center, VerticalAlignment::Center);
    glyph.SetHitTestVisible(false);
    glyph.SetOpacity(0.75);
    cross_ = &glyph;
}

void DismissButton::OnHover(bool over)
{
    Visuals::FadeTo(*cross_, over ? 1 : 0.75, HoverSeconds);
}

} // namespace VorleQuib
