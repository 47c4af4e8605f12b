// The overlay window's frames: each new target becomes animated values, stepped once a frame until they settle,
// and each frame draws the shape, moves the content, the dock and the closed layer along and keeps the region
// around what is drawn.

#include "VorleQuib.App/Overlay/Dock/DockView.h"
#include "VorleQuib.App/Overlay/Shape/VorleShapeGeometry.h"
#include "VorleQuib.App/Overlay/Window/ShapeLayer.h"
#include "VorleQuib.App/Overlay/Window/TouchLayer.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.App/Overlay/Workspaces/QuibRevealPresenter.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceHost.h"
#include "VorleQuib.App/Overlay/Workspaces/WorkspaceSource.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/FrameAudit.h"
#include "VorleQuib.Core/Overlay/QuibReveal.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Platform/Window/NativeWindow.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

// OnTargetChanged gives the animated values their new ends, widens the region and the window ahead
// of the motion, and calls StartRendering. Each OnRendering then runs due delayed steps, updates
// the bud, steps the values and calls RenderFrame; once nothing moves or waits, it unsubscribes
// and trims region and height to the target. RenderFrame only reads the values, so
// SetUpComposition and a size change can also call it outside a run of frames. It draws nothing
// until composed_ is set and the root has a width.
constexpr double ShadowOpacity = 0.75;
// Also fades the whole back layer in and out in OnTargetChanged.
constexpr SpringMotion ShadowSpring{0.3, 1.0};
/// A stalled frame moves the springs by at most this much.
constexpr double MaxFrameStep = 0.05;
// Used only for the statistics. The log text in StopRendering names 25 ms and has to change with
// it.
constexpr double SlowFrame = 0.025;

long WholeMilliseconds(double seconds)
{
    return std::lround(seconds * 1000);
}

} // namespace

void VorleWindow::SetUpComposition()
{
    if (composed_)
        return;
    // Set before the drawing below, since RenderFrame returns while it is false.
    composed_ = true;
    // Only the content is blurred while it is revealed, not the whole window.
    reveal_->SetUp(*workspaceHost_);
    // A size change may come when no frames run, and the shape has to be centred again in the new
    // width.
    root_->SizeChanged.Add([this] { RenderFrame(true); });
    RenderFrame(true);
}

void VorleWindow::OnTargetChanged(const VorleTarget& target)
{
    const VorleMode mode = controller_->Mode();
    // The mode has already changed here while the animated values still stand at the old shape, so
    // the views switch first and the motion follows.
    if (mode == VorleMode::Closed) {
        if (workspaceHost_->IsShowing())
            workspaceHost_->Hide();
        morph_.OnClosed();
    } else {
        workspaceHost_->Show(mode);
        morph_.OnOpenTarget(Area().OpenArea(target.Shape, target.Top), controller_->IsHovered());
    }
    // A new target cancels the second leg of the previous island plan.
    scheduled_.clear();

    if (target.Island) {
        PlayIsland(target, *target.Island);
    } else {
        // Without an island plan contentValue_ is left alone; RenderFrame then takes the content's
        // look from poseValue_.
        widthValue_.AnimateTo(target.Shape.Width, target.Motion);
        heightValue_.AnimateTo(target.Shape.Height, target.Motion);
        topValue_.AnimateTo(target.Top, target.Motion);
        shadowValue_.AnimateTo(target.Shadowed ? ShadowOpacity : 0, ShadowSpring);
        poseValue_.AnimateTo(target.Pose, target.Motion);
    }

    const GeneralSettings& settings = controller_->Settings();
    // A trigger target hides the back layer in any case. A transparent handle hides it only while
    // closed, not hovered and without closed content.
    const bool hidden = target.Trigger || (settings.TransparentHandle && !controller_->IsHovered() &&
                                           mode == VorleMode::Closed && !controller_->ClosedContent());
    Animator::Spring(*backLayer_, Animator::Property::Opacity, hidden ? 0 : 1, ShadowSpring);

    UpdateActivation();

    // The region grows at once to take in what the coming motion may cover, with 15 % of a growth as room
    // for the spring's overshoot; it shrinks only once the motion has settled. So does the window's height.
    const HitArea area = Area();
    const double sw = target.Shape.Width, sh = target.Shape.Height;
    const double w = widthValue_.Value(), h = heightValue_.Value();
    // Growing from 200 to 600 wide reserves 600 + 0.15 * 400 = 660. Shrinking from 600 to 200 adds
    // nothing, and the union with the present region below keeps the old area covered.
    const Size2 grown{sw + 0.15 * std::max(sw - w, 0.0), sh + 0.15 * std::max(sh - h, 0.0)};
    // The taller of the target and its overshoot counts; false marks the motion as not settled
    // yet.
    FitHeight(std::max(area.TargetBottom(), area.BottomOf(grown, target.Top)), false);
    // A trigger uses its plain target region, without room for overshoot or shadow.
    const PixelRect shape = target.Trigger
                                ? area.TargetRegion()
                                : area.ToRegion(area.ShapeBounds(grown, target.Top, target.Shadowed));
    PixelRect dock = region_.Dock().Union(area.DockRegionFor({sw, sh})).Union(area.DockRegionFor(grown));
    // The dock also needs the place where it stands now, between the old and the new one. An empty
    // rectangle means that neither the old region nor the target has a dock, so none is added.
    if (!dock.IsEmpty())
        dock = dock.Union(area.DockRegionFor({w, h}, std::max(topValue_.Value(), 0.0)));
    SetRegion(region_.Shape().Union(shape), dock, region_.Bubble().Union(area.BubbleRegionFor({sw, sh})));

    if (target.Shadowed)
        native_->BringToTopmost();
    // Runs after the region is widened, so the first frame already has room to draw.
    StartRendering();
    StartPointerTracking();
}

void VorleWindow::PlayIsland(const VorleTarget& target, const IslandPlan& plan)
{
    const double now = Now();
    // The pose shares the height's motion, so the closed layer and the dock, which fade by pose,
    // keep pace with the height.
    heightValue_.AnimateTo(target.Shape.Height, plan.Height);
    poseValue_.AnimateTo(target.Pose, plan.Height);
    shadowValue_.AnimateTo(target.Shadowed ? ShadowOpacity : 0, plan.Shadow);
    if (!plan.Via) {
        widthValue_.AnimateTo(target.Shape.Width, plan.Width);
        topValue_.AnimateTo(target.Top, plan.Height);
    } else {
        // Two legs: with a Via.Width of 300, a TopLift of 6 and a target 640 wide at top 8, the
        // shape first heads for width 300 and top 2, then after At seconds for 640 and 8. The
        // minimum keeps the first leg from aiming wider than the target.
        const IslandVia via = *plan.Via;
        widthValue_.AnimateTo(std::min(via.Width, target.Shape.Width), plan.Width);
        topValue_.AnimateTo(target.Top - via.TopLift, plan.Height);
        // Copied for the delayed step, which runs in a later frame when the target reference may
        // no longer hold these values.
        const double width = target.Shape.Width, top = target.Top;
        scheduled_.emplace_back(
            [this, width, top, then = via.Then] {
                widthValue_.AnimateTo(width, then);
                topValue_.AnimateTo(top, then);
            },
            now + via.At);
    }

    const double shown = target.Pose > 0 ? 1 : 0;
    // Content that already rests in the wanted state is not revealed again when one open target
    // follows another, and it keeps its look.
    if (contentValue_.Target() == shown && contentValue_.IsSettled())
        return;
    contentLook_ = plan.Look;
    // A delayed start waits in scheduled_ and therefore depends on frames running; OnTargetChanged
    // starts them after this call.
    if (plan.Content.Delay > 0)
        scheduled_.emplace_back(
            [this, shown, curve = plan.Content.Motion] { contentValue_.AnimateTo(shown, curve); },
            now + plan.Content.Delay);
    else
        contentValue_.AnimateTo(shown, plan.Content.Motion);
}

void VorleWindow::RunLater(double now)
{
    // Walks backwards, so erasing an entry does not shift those still to be visited. Of several
    // steps due at once, the one added last runs first.
    for (std::size_t i = scheduled_.size(); i-- > 0;) {
        // The index is checked again because an action may have emptied the list, as
        // OnTargetChanged does.
        if (i >= scheduled_.size() || scheduled_[i].second > now)
            continue;
        // Moved out and erased before the call, so the action does not run from an entry that it
        // might itself remove.
        auto action = std::move(scheduled_[i].first);
        scheduled_.erase(scheduled_.begin() + std::ptrdiff_t(i));
        action();
    }
}

void VorleWindow::StartRendering()
{
    // Callers need not check whether frames already run; a second call leaves the subscription and
    // its statistics as they are.
    if (frames_ || shutDown_)
        return;
    const double now = Now();
    // LastFrame starts at now, so the idle time before the run does not count as a gap.
    statistics_ = {.Start = now, .LastFrame = now};
    region_.ResetCount();
    frames_ = FrameSource::Subscribe([this] { OnRendering(); });
}

void VorleWindow::StopRendering()
{
    if (!frames_)
        return;
    frames_.Reset();
    // A run that ended before its first frame has nothing to log.
    if (statistics_.Frames == 0)
        return;
    const VorleTarget& target = controller_->Target();
    const QString kind = target.Island ? NameOf(target.Island->Kind) : QStringLiteral("Vorle");
    const QString destination = target.Pose > 0 ? NameOf(controller_->Mode()) : QStringLiteral("closed");
    const MotionStatistics& s = statistics_;
    // The program keeps no garbage collector, so the collection figures are 0.
    Log::Info(QStringLiteral(
                  "motion %1 to %2: %3 ms, %4 frames, %5 over 25 ms, worst %6 ms (after %7 ms, own %8 ms), "
                  "gc 0 ms in 0, region %9, own %10 ms")
                  .arg(kind, destination)
                  .arg(WholeMilliseconds(s.LastFrame - s.Start))
                  .arg(s.Frames)
                  .arg(s.SlowFrames)
                  .arg(WholeMilliseconds(s.WorstGap))
                  .arg(WholeMilliseconds(s.WorstGapStart))
                  .arg(WholeMilliseconds(s.OwnBeforeWorst))
                  .arg(region_.Count())
                  .arg(WholeMilliseconds(s.TotalOwn)));
}

void VorleWindow::OnRendering()
{
    const auto audit = FrameAudit::Time("window");
    const double now = Now();
    MotionStatistics& s = statistics_;
    const double gap = now - s.LastFrame;
    // After a stall of 200 ms the springs move by 50 ms, while the statistics below still record
    // the full gap.
    const double dt = std::min(MaxFrameStep, gap);
    ++s.Frames;
    if (gap > s.WorstGap) {
        s.WorstGap = gap;
        s.WorstGapStart = s.LastFrame - s.Start;
        // The window's own time in the frame before the gap helps tell whether the window caused
        // the stall or something else did.
        s.OwnBeforeWorst = s.PreviousOwn;
    }
    if (gap > SlowFrame)
        ++s.SlowFrames;
    s.LastFrame = now;

    // Delayed steps and the bud go first, so that a motion they start is stepped in this frame and
    // counts as moving.
    RunLater(now);
    UpdateBud();
    bool moving = false;
    // Step stands on the left of the || so that it runs for each value; with the operands swapped,
    // the first moving value would keep the later ones from being stepped.
    for (AnimatedValue* value :
         {&widthValue_, &heightValue_, &topValue_, &shadowValue_, &poseValue_, &contentValue_})
        moving = value->Step(dt) || moving;
    // A waiting step keeps the frames alive even when nothing moves, otherwise its time would
    // never come.
    moving = bud_.Step(now, dt) || moving || !scheduled_.empty();

    RenderFrame(false);
    const double own = Now() - now;
    s.PreviousOwn = own;
    s.TotalOwn += own;

    // The frame just drawn shows the settled values, so the region is now replaced instead of
    // joined with the old one, and the window may become lower.
    if (!moving) {
        StopRendering();
        const HitArea area = Area();
        FitHeight(area.TargetBottom(), true);
        const Size2 shape = controller_->Target().Shape;
        SetRegion(area.TargetRegion(), area.DockRegionFor(shape), area.BubbleRegionFor(shape));
    }
}

void VorleWindow::SetRegion(const PixelRect& shape, const PixelRect& dock, const PixelRect& bubble)
{
    // With a backdrop set, neither the stored region nor the native one changes.
    if (backdrop_ || !region_.Apply(shape, dock, bubble))
        return;
    native_->SetRegion(shape, dock, bubble);
    // The region is in window pixels and the layers work in DIP: a left edge of 300 at a scale of
    // 1.5 becomes 200.
    const double scale = ScaleFactor();
    const auto inDip = [scale](const PixelRect& rect) {
        return QRectF(rect.Left / scale, rect.Top / scale, rect.Width() / scale, rect.Height() / scale);
    };
    SetPaintedAreas({inDip(shape), inDip(dock), inDip(bubble)});
}

void VorleWindow::SetPaintedAreas(std::vector<QRectF> areas)
{
    touchLayer_->SetAreas(std::move(areas));
    QPainterPath area;
    // The rectangles can overlap, and the default odd-even rule would leave a hole where two of
    // them do.
    area.setFillRule(Qt::WindingFill);
    // Read back from the touch layer because areas has been moved from.
    for (const QRectF& rect : touchLayer_->Areas())
        area.addRect(rect);
    backLayer_->SetPaintArea(area);
}

void VorleWindow::ApplyCutOut(const QRegion& cutOut)
{
    // Called in each frame without a backdrop, so an unchanged region must not reach the native
    // window.
    if (cutOut == cutOut_)
        return;
    cutOut_ = cutOut;
    native_->SetOutline(cutOut);
}

void VorleWindow::RenderFrame(bool force)
{
    const double windowWidth = root_ ? root_->ActualWidth() : 0;
    if (!composed_ || windowWidth <= 0)
        return;
    const VorleTarget& target = controller_->Target();
    const GeneralSettings& settings = controller_->Settings();
    const double w = float(widthValue_.Value());
    const double h = float(heightValue_.Value());
    // Centres the shape: 400 wide in a window of 1920 starts at 760.
    const double left = float((windowWidth - w) * 0.5);
    const double top = topValue_.Value();

    // The outline starts one DIP above the window's top, so its top edge is never seen.
    const QRectF bounds(left, -1, w, h);
    const QPainterPath outline = target.Floating
                                     ? bud_.WithBud(VorleShapeGeometry::CreateFloating(bounds), left, w, h)
                                     : VorleShapeGeometry::Create(settings.HandleSize, bounds);
    // The outline is in the layers' own coordinates and both layers move by top, which keeps the
    // clip on the drawn shape.
    backLayer_->SetTranslation(0, top);
    contentGrid_->SetTranslation(0, top);

    // Only while frames run, because this only ever enlarges the region and the end of the run is
    // what trims it.
    if (frames_ && !region_.IsUnset()) {
        const HitArea area = Area();
        // A spring that overshoots further than the room it was given still finds the window tall enough.
        FitHeight(area.BottomOf({w, h}, top), false);
        // The room for a shadow stays until the shadow has practically faded, even if the target
        // no longer has one.
        const bool pad = target.Shadowed || shadowValue_.Value() > 0.01;
        SetRegion(region_.Shape().Union(area.ToRegion(area.ShapeBounds({w, h}, top, pad))),
                  region_.Dock().Union(area.DockRegionFor({w, h})),
                  region_.Bubble().Union(area.BubbleRegionFor({w, h})));
    }

    backLayer_->SetOutline(outline);
    backLayer_->SetShadowOpacity(shadowValue_.Value());
    // Workspace content never shows outside the shape.
    contentGrid_->SetClip(Clip::ToPath(outline));

    // The last workspace is used because the mode is already Closed while the content fades out.
    const Size2 content = source_->ContentSize(controller_->LastWorkspace());
    reveal_->SetSize(content);
    const bool reduce = controller_->ReducesMotion();
    // An island reveals its content by contentValue_, which has its own delay and motion;
    // otherwise the content follows the pose.
    const QuibRevealState look = target.Island
                                     ? contentLook_.At(contentValue_.Value(), reduce)
                                     : QuibReveal::Compute(poseValue_.Value(), settings.Transluscent, reduce);
    // A closing target leaves the lift of the last open one in place, so the content does not jump
    // as it goes.
    if (target.Pose > 0)
        contentLift_ = target.ContentLift;
    const bool keepVisible = target.Island && target.Pose > 0;

    reveal_->Apply(look, (windowWidth - content.Width) * 0.5, keepVisible, contentLift_);

    // Runs before the cut-out below, which asks whether the dock is collapsed.
    RenderDock(windowWidth, h, top);
    RenderClosedLayer();
    RenderMaterial(left, w, h);

    // Without a compositor the window is cut to what this frame draws: no black shows around the shape, and a
    // click where a shrinking shape has just left reaches the program underneath, whatever the region holds.
    if (!backdrop_) {
        const double scale = ScaleFactor();
        const HitArea area = Area();
        // The path gets top added here, since it lacks the layers' translation, and is then scaled
        // to whole window pixels.
        QRegion cutOut(
            QTransform::fromScale(scale, scale).map(outline.translated(0, top)).toFillPolygon().toPolygon());
        for (const PixelRect& rect : {dock_->IsCollapsed() ? PixelRect{} : area.DockRegionFor({w, h}, top),
                                      area.BubbleRegionFor({w, h})})
            cutOut += QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
        ApplyCutOut(cutOut);
    }

    // Sets the first region. Until then the widening above and the one in OnClosedFootprintChanged
    // are skipped.
    if (force && region_.IsUnset()) {
        const HitArea area = Area();
        SetRegion(area.TargetRegion(), area.DockRegionFor(target.Shape), area.BubbleRegionFor(target.Shape));
    }
}

void VorleWindow::RenderDock(double width, double height, double top)
{
    const VorleMode mode = controller_->Mode();
    // Closed is included so that the dock fades out with the pose instead of vanishing as soon as
    // the mode changes.
    const bool dockMode = mode == VorleMode::Closed || IsWorkspace(mode);
    // The dock shows in the second half of the opening: pose 0.5 gives 0, 0.75 gives 0.5 and 1
    // gives 1. The closed layer is gone by 0.3, so the two are not seen together.
    const double opacity = dockMode ? std::clamp((poseValue_.Value() - 0.5) * 2, 0.0, 1.0) : 0.0;
    const bool visible = opacity > 0.001;
    if (dock_->IsCollapsed() == visible)
        dock_->SetCollapsed(!visible);
    dock_->SetOpacity(opacity);
    // While it fades out after closing, the dock takes no clicks.
    dock_->SetHitTestVisible(IsWorkspace(mode));
    if (visible)
        dock_->SetTranslation((width - dock_->DockWidth()) * 0.5, Area().DockTop(height, top));
}

} // namespace VorleQuib
