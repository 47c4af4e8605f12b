/*
 * Draws one vector glyph centred in a square button and answers presses with a slight shrink and
 * dimming. The glyph's own transform fits it to its size, and Draw then centres that in the
 * square.
 */
#include "VorleQuib.App/Features/Media/Controls/IslandButton.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/PathMarkup.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

namespace VorleQuib {
namespace {

constexpr double Side = 36;
constexpr double PressSeconds = 0.16;
const CubicBezier PressEasing{0.22, 1.0, 0.36, 1.0};
const CubicBezier DimEasing{0, 0, 0.58, 1.0};

} // namespace

IslandButton::IslandButton(IslandGlyph glyph) : glyph_(std::move(glyph))
{
    Size(Side, Side).Background(Visuals::Clear);
    SetCenterPoint(QPointF(Side / 2, Side / 2));
    auto& canvas = Add<Canvas>().Size(Side, Side).HitTestVisible(false);
    path_ = &canvas.Add<Path>().Fill(Visuals::White(1));
    path_->SetHitTestVisible(false);
    PointerPressed.Add([this](PointerArgs&) { Press(true); });
    // A press can end in several ways, and more than one of these may fire for it. That does no
    // harm, as each just heads back to full scale and opacity.
    for (auto* release : {&PointerReleased, &PointerCanceled, &PointerCaptureLost, &PointerExited})
        release->Add([this](PointerArgs&) { Press(false); });
    Draw();
}

void IslandButton::SetGlyph(const IslandGlyph& glyph)
{
    if (glyph == glyph_)
        return;
    glyph_ = glyph;
    Draw();
}

// Centres the fitted glyph: size 30 in the 36 square leaves an offset of 3. The offset is the
// right-hand factor, so it is applied last and is not scaled. Markup that does not parse draws
// nothing.
void IslandButton::Draw()
{
    const QPainterPath icon = PathMarkup::Parse(glyph_.Data).value_or(QPainterPath());
    const double offset = (Side - glyph_.Size) / 2;
    const QTransform place = glyph_.Transform() * QTransform::fromTranslate(offset, offset);
    path_->SetData(place.map(icon));
}

// With animations off the button keeps its size and only dims.
void IslandButton::Press(bool pressed)
{
    const double scale = pressed && ActivityVisuals::AnimationsEnabled() ? 0.96 : 1;
    Animator::Cancel(*this, Animator::Property::Scale);
    KeyFrames::Start(*this, AnimatedProperty::Scale, scale, PressSeconds, PressEasing);
    KeyFrames::Start(*path_, AnimatedProperty::Opacity, pressed ? 0.9 : 1, PressSeconds, DimEasing);
}

} // namespace VorleQuib
