/*
 * Animates a small picture of the overlay being opened by a pointer. While the view is loaded, a
 * frame subscription passes the elapsed time to StepTo, which looks up the phase for that time,
 * gives the animated values new targets when something changed, and advances them. Draw then
 * copies the values into the elements that BuildScene made, so the scene must be built before the
 * first Draw. With reduced motion the constructor draws one fixed frame and never hooks the loop
 * to loading.
 */
#include "VorleQuib.App/Features/Onboarding/LayoutPreviewView.h"

#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QPainterPath>

#include <algorithm>

namespace VorleQuib {

namespace {

using namespace LayoutPreview;
using Visuals::White;

constexpr double Settle = 0.01;
// Centres the content in the preview; Draw also subtracts it to turn canvas positions into the
// content's own.
constexpr double ContentLeft = (PreviewWidth - ContentWidth) / 2;

// The arrow's tip is at (0, 0), so the pointer's canvas position is the position of its tip.
QPainterPath PointerOutline()
{
    static const QPointF points[] = {{0, 0},      {0, 15},     {4.2, 11.4}, {7, 17.4},
                                     {9.4, 16.3}, {6.7, 10.5}, {11.5, 10.5}};
    QPainterPath path;
    path.moveTo(points[0]);
    for (const QPointF& point : points)
        path.lineTo(point);
    path.closeSubpath();
    return path;
}

} // namespace

LayoutPreviewView::LayoutPreviewView(VorleLayoutStyle style, LayoutPreviewOpening opening, bool showsGesture)
    : style_(style), opening_(opening), width_(0, Settle), height_(0, Settle), top_(0, Settle),
      pointerX_(PointerRestX, Settle), pointerY_(PointerRestY, Settle)
{
    BuildScene();
    const bool still = ProductivityUI::ReduceMotion();
    // Click with the gesture shown rests at Hovered, the moment before the click. The other three
    // combinations rest at Open.
    const LayoutPreviewPhase stillPhase = showsGesture && opening == LayoutPreviewOpening::Click
                                              ? LayoutPreviewPhase::Hovered
                                              : LayoutPreviewPhase::Open;
    const LayoutPreviewShape shape = Shape(style, still ? stillPhase : LayoutPreviewPhase::Closed);
    width_.Snap(shape.Width);
    height_.Snap(shape.Height);
    top_.Snap(shape.Top);
    // Returns before the Loaded and Unloaded handlers are added, so loading the view does not
    // start the clock.
    if (still) {
        phase_ = stillPhase;
        if (!showsGesture) {
            pointer_->SetCollapsed(true);
        } else {
            pointerX_.Snap(PointerTopX);
            pointerY_.Snap(PointerTopY);
            ring_->SetOpacity(opening == LayoutPreviewOpening::Click ? 0.8 : 0);
        }
        Draw();
        return;
    }
    Draw();
    Loaded.Add([this] { Run(true); });
    Unloaded.Add([this] { Run(false); });
}

void LayoutPreviewView::BuildScene()
{
    // Left out of hit testing, so the preview takes no taps itself.
    Size(PreviewWidth, PreviewHeight).HitTestVisible(false);
    Add<Border>().CornerRadius(13).Background(
        LinearGradient{{0, 0}, {1, 1}, {{0, QColor(0x34, 0x3C, 0x6E)}, {1, QColor(0x62, 0x3E, 0x80)}}});
    Add<Border>()
        .Size(86, 9)
        .CornerRadius(4.5)
        .Background(White(0.22))
        .Align(HorizontalAlignment::Center, VerticalAlignment::Bottom)
        .Margin({0, 0, 0, 8});

    // A canvas, because Draw places the shape, content, ring and pointer by coordinates; the clip
    // cuts off what reaches past the preview.
    auto& canvas = Add<Canvas>().Size(PreviewWidth, PreviewHeight).ClipTo(Clip::Bounds());
    shape_ = &canvas.Add<Border>().Background(QColor(0, 0, 0));
    content_ = &canvas.Add<Border>().Size(ContentWidth, ContentHeight).Padding(Thickness(12));
    auto& tiles = content_->Set<Grid>().Columns({Star, Star, Star}).ColumnSpacing(8);
    const QColor colors[] = {QColor(0xFF, 0x56, 0x78), QColor(0x4A, 0x90, 0xFF), QColor(0xFF, 0xB0, 0x2E)};
    for (int column = 0; column < 3; ++column)
        tiles.Add<Border>()
            .CornerRadius(12)
            .Background(SettingsTheme::WithAlpha(colors[column], 0.85))
            .Column(column);
    ring_ = &canvas.Add<Ellipse>().Stroke(White(1), 2).Size(26, 26).Opacity(0);
    // The centre of the 26 wide ring, so that it scales about its middle.
    ring_->SetCenterPoint(QPointF(13, 13));
    pointer_ = &canvas.Add<Path>().Fill(White(1)).Stroke(QColor(0, 0, 0), 1);
    pointer_->SetData(PointerOutline());
    pointer_->SetStrokeStyle({.Join = Qt::RoundJoin});
    pointer_->SetWidth(12);
    pointer_->SetHeight(18);

    Add<Border>().CornerRadius(13).Outline(White(0.18), 1);
}

void LayoutPreviewView::Run(bool run)
{
    // A repeated call with the same state returns here, so the loop is never subscribed twice.
    if (run == running_ || (run && stopped_))
        return;
    running_ = run;
    if (run) {
        // The clock and previous_ restart together. A previous_ of 12 left from an earlier run
        // would make the first step about -12 seconds.
        clock_.Restart();
        previous_ = 0;
        frame_ = FrameSource::Subscribe([this] { OnFrame(); });
    } else {
        frame_.Reset();
    }
}

void LayoutPreviewView::Stop()
{
    // Set even when the loop is idle, so a later Loaded event cannot start it.
    stopped_ = true;
    Run(false);
}

void LayoutPreviewView::OnFrame()
{
    StepTo(clock_.Elapsed().count());
}

void LayoutPreviewView::StepTo(double t)
{
    // After a stall of 0.4 seconds the values advance by just 0.05, while the phase still follows
    // the real time.
    const double dt = std::min(0.05, t - previous_);
    previous_ = t;

    const LayoutPreviewPhase phase = PhaseAt(t, opening_);
    if (phase != phase_) {
        // Relies on the enum's order: a move to a lower phase counts as closing and may use other
        // motions.
        const bool closing = phase < phase_;
        phase_ = phase;
        const LayoutPreviewShape shape = Shape(style_, phase);
        const auto motions = Motions(style_, phase, closing);
        width_.AnimateTo(shape.Width, motions[0]);
        height_.AnimateTo(shape.Height, motions[1]);
        top_.AnimateTo(shape.Top, motions[2]);
    }
    if (const bool atTop = PointerAtTop(t); atTop != pointerAtTop_) {
        pointerAtTop_ = atTop;
        pointerX_.AnimateTo(atTop ? PointerTopX : PointerRestX, PointerSpring);
        pointerY_.AnimateTo(atTop ? PointerTopY : PointerRestY, PointerSpring);
    }

    bool moving = false;
    // Step stands left of the || so that it runs for all five values. The other way round, the
    // first moving value would keep the rest from advancing.
    for (AnimatedValue* value : {&width_, &height_, &top_, &pointerX_, &pointerY_})
        moving = value->Step(dt) || moving;

    // The ring grows as it fades: progress 0 gives opacity 0.9 and scale 0.35, progress 0.5 gives
    // 0.45 and 0.675, progress 1 gives 0 and 1.
    if (const std::optional<double> progress = ClickProgress(t, opening_)) {
        ringShown_ = true;
        ring_->SetOpacity((1 - *progress) * 0.9);
        ring_->SetScale(0.35 + 0.65 * *progress, 0.35 + 0.65 * *progress);
        Draw();
        return;
    }
    if (ringShown_) {
        ringShown_ = false;
        ring_->SetOpacity(0);
    }
    if (moving)
        Draw();
}

void LayoutPreviewView::Draw()
{
    // Keeps both sides at 1 or more, even when an animated value falls below that.
    const double w = std::max(1.0, width_.Value());
    const double h = std::max(1.0, height_.Value());
    const double y = top_.Value();
    const double left = (PreviewWidth - w) / 2;
    shape_->SetWidth(w);
    shape_->SetHeight(h);
    shape_->SetCanvasPosition({left, y});
    if (style_ == VorleLayoutStyle::Pill) {
        shape_->SetCornerRadius(VorleQuib::CornerRadius(PillCornerRadius(w, h)));
    } else {
        // The top stays square against the display's edge. The lower radius is at most half the
        // shorter side: 15 for a height of 30, and 20 from a height of 40 on if the width allows.
        const double radius = std::min(20.0, std::min(w, h) / 2);
        shape_->SetCornerRadius({0, 0, radius, radius});
    }

    // Taken from the open shape in every phase, so the tiles stand still while the shape grows
    // around them.
    const double contentTop = Shape(style_, LayoutPreviewPhase::Open).Top;
    content_->SetCanvasPosition({ContentLeft, contentTop});
    content_->SetOpacity(ContentOpacity(style_, h));
    QPainterPath clip;
    // The clip is in the content's coordinates. A shape that starts 20 to the right of the content
    // clips from x = 20; one that starts left of it clips from 0.
    clip.addRect(std::max(0.0, left - ContentLeft), std::max(0.0, y - contentTop), std::min(w, ContentWidth),
                 std::min(h, ContentHeight));
    content_->SetClip(Clip::ToPath(clip));

    pointer_->SetCanvasPosition({pointerX_.Value(), pointerY_.Value()});
    ring_->SetCanvasPosition({pointerX_.Value() - 13, pointerY_.Value() - 13});
}

} // namespace VorleQuib
