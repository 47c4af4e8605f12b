/*
 * Keeps the mode, pointer, lock and full-screen state of the overlay and turns every change into a
 * new target. Each input updates the fields first and then reaches Publish, directly or through
 * SetMode. Publish lets Compute derive the resting geometry from the fields, compares it with the
 * previous target to choose an island plan, stores the result and emits it. Time comes in only
 * with the pointer samples, so the hover delay and the leave grace advance only while
 * UpdatePointer is being called.
 */
#include "VorleQuib.Core/Overlay/VorleController.h"

#include "VorleQuib.Core/Overlay/DefaultWorkspaces.h"
#include "VorleQuib.Core/Overlay/DockLayout.h"
#include "VorleQuib.Core/Overlay/IslandMotion.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Overlay/VorleSprings.h"

#include <algorithm>

namespace VorleQuib {

// Members initialise in declaration order, so source_ must stay declared before lastWorkspace_,
// which asks it for the opening mode.
VorleController::VorleController(GeneralSettings settings, std::function<bool()> reduceMotion,
                                 std::shared_ptr<IWorkspaceSource> source, QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      reduceMotion_(reduceMotion ? std::move(reduceMotion) : [] { return false; }),
      source_(source ? std::move(source) : std::make_shared<DefaultWorkspaces>(std::vector{VorleMode::Quib})),
      lastWorkspace_(source_->OpeningMode())
{
    // Gives the first Publish a previous target to compare with. No signal is sent, as nobody can
    // be connected yet.
    target_ = Compute(SpringMotion{0.5, 1.0});
}

// A mode that is not a workspace passes unchanged; a disabled workspace becomes the first enabled
// one, or Quib when none is enabled.
VorleMode VorleController::Available(VorleMode mode) const
{
    if (!IsWorkspace(mode))
        return mode;
    const std::vector<VorleMode> enabled = source_->Enabled();
    if (std::ranges::find(enabled, mode) != enabled.end())
        return mode;
    return enabled.empty() ? VorleMode::Quib : enabled.front();
}

void VorleController::SetMode(VorleMode mode, const Motion& motion)
{
    const bool changed = mode != mode_;
    mode_ = mode;
    // Closing keeps lastWorkspace_ but ends both holds, so the next panel does not inherit a lock
    // or the shortcut's stay-open rule.
    if (mode != VorleMode::Closed) {
        lastWorkspace_ = mode;
    } else {
        locked_ = false;
        openedByShortcut_ = false;
    }
    Publish(motion);
    if (changed)
        emit ModeChanged(mode);
}

void VorleController::Open(VorleMode mode, bool byShortcut)
{
    const VorleMode resolved = Available(mode);
    // Set even when the workspace is already shown, so a panel opened by hover then stays open
    // too.
    if (byShortcut)
        openedByShortcut_ = true;
    if (resolved != mode_)
        SetMode(resolved, VorleSprings::Open(settings_, ReducesMotion()));
}

void VorleController::ToggleFromShortcut(VorleMode mode)
{
    // Compares the resolved mode: a shortcut for a disabled workspace closes the panel if its
    // substitute is the one on show.
    if (IsOpen() && Available(mode) == mode_)
        Close();
    else
        Open(mode, true);
}

// Clears the timers along with the flags; a leftover due time could open the panel during a later
// hover.
void VorleController::ForgetPointer()
{
    hovered_ = false;
    pressed_ = false;
    leaveStart_.reset();
    openDue_.reset();
}

void VorleController::Close()
{
    // A closed shape that is hovered or pressed still has to go back to rest, so being closed is
    // not enough to return early.
    if (!IsOpen() && !hovered_ && !pressed_)
        return;
    // Must come before SetMode, because Compute reads hover and press to choose the closed pose.
    ForgetPointer();
    SetMode(VorleMode::Closed, VorleSprings::Close(settings_, ReducesMotion()));
}

void VorleController::UpdatePointer(bool over, Seconds now)
{
    const bool reduce = ReducesMotion();
    if (over) {
        leaveStart_.reset();
        if (hovered_) {
            if (openDue_ && now >= *openDue_) {
                // Cleared before the block is asked, so a blocked open is not tried again until
                // the pointer has left and come back.
                openDue_.reset();
                if (!IsOpen() && settings_.AlwaysOpenVorleOnHover && !(HoverOpenBlocked && HoverOpenBlocked()))
                    SetMode(source_->OpeningMode(), VorleSprings::Open(settings_, reduce));
            }
            return;
        }
        hovered_ = true;
        // A claimed hover sets no due time, so this hover alone never opens the panel. The claim
        // is tested first, ahead of both ways of opening on hover.
        if (!IsOpen() && closedContent_ && ClaimHover && ClaimHover())
            Publish(VorleSprings::HoverPop(settings_, reduce));
        else if (IsOpen())
            Publish(VorleSprings::Open(settings_, reduce));
        else if (settings_.AlwaysOpenVorleOnHover && closedContent_) {
            openDue_ = now + HoverOpenDelay;
            Publish(VorleSprings::HoverPop(settings_, reduce));
        } else if (settings_.AlwaysOpenVorleOnHover)
            SetMode(source_->OpeningMode(), VorleSprings::Open(settings_, reduce));
        else
            Publish(VorleSprings::HoverPop(settings_, reduce));
        return;
    }

    if (!hovered_)
        return;
    // Only the first sample away starts the clock, and a sample back over the shape clears it.
    // Away at 10.00 s, the shape still counts as hovered at 10.10 and as left at 10.20.
    if (!leaveStart_)
        leaveStart_ = now;
    if (now - *leaveStart_ < LeaveGrace)
        return;
    // Held open: the panel closes on the first sample after the hold ends.
    if (IsOpen() && (locked_ || openedByShortcut_))
        return;
    // Read before SetMode changes the mode, because it selects the curve.
    const bool wasOpen = IsOpen();
    ForgetPointer();
    locked_ = false;
    SetMode(VorleMode::Closed,
            wasOpen ? VorleSprings::Close(settings_, reduce) : VorleSprings::HoverOut(settings_, reduce));
}

void VorleController::PointerPressed()
{
    if (IsOpen() || !hovered_ || pressed_)
        return;
    pressed_ = true;
    Publish(VorleSprings::Intense(ReducesMotion()));
}

void VorleController::PointerReleased(bool inside)
{
    // The press is cleared without a publish of its own, so previousPressed_ is still true when
    // SetMode publishes and the opening is classified as PressExpand.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (!IsOpen() && wasPressed && inside)
        SetMode(source_->OpeningMode(), VorleSprings::Open(settings_, ReducesMotion()));
    else if (wasPressed)
        Publish(VorleSprings::Intense(ReducesMotion()));
}

void VorleController::SetClosedContent(std::optional<Size2> size)
{
    if (size == closedContent_)
        return;
    // While the panel is open the size is only stored; Compute picks it up once the panel closes.
    closedContent_ = size;
    if (!IsOpen())
        Publish(VorleSprings::LiveActivityResize(settings_, ReducesMotion()));
}

void VorleController::SetFullscreenHidden(bool hidden)
{
    // Settings may veto the collapse, so the effective value is what gets stored and compared, and
    // repeated reports publish nothing.
    const bool effective = hidden && settings_.CollapsesInFullscreen();
    if (effective == fullscreenHidden_)
        return;
    fullscreenHidden_ = effective;
    const Motion motion = VorleSprings::HandleHeight(ReducesMotion());
    if (effective && IsOpen())
        SetMode(VorleMode::Closed, motion);
    else
        Publish(motion);
}

void VorleController::RefreshLayout()
{
    const Motion open = VorleSprings::Open(settings_, ReducesMotion());
    if (IsWorkspace(mode_)) {
        const std::vector<VorleMode> enabled = source_->Enabled();
        if (std::ranges::find(enabled, mode_) == enabled.end()) {
            // SetMode publishes by itself, hence the return.
            SetMode(Available(mode_), open);
            return;
        }
    }
    // The remembered workspace may have been disabled while the panel was closed.
    if (!IsOpen())
        lastWorkspace_ = Available(lastWorkspace_);
    Publish(open);
}

// Reads only the current fields, settings and source, and changes nothing. Publish adds the island
// plan afterwards.
VorleTarget VorleController::Compute(const Motion& motion) const
{
    VorleTarget target{.Motion = motion, .Floating = IsPill()};
    if (IsOpen()) {
        const Size2 content = source_->ContentSize(mode_);
        if (IsPill()) {
            const PillShape pill = VorleLayout::PillOpenShape(settings_, content, source_->UsesTopBar(mode_));
            target.Shape = pill.Size;
            target.ContentLift = pill.ContentLift;
            target.Top = VorleLayout::PillTop;
        } else {
            target.Shape = VorleLayout::OpenShape(settings_, content);
        }
        target.Pose = 1;
        target.ContentVisible = true;
        target.Shadowed = !settings_.Transluscent;
        return target;
    }

    // Press wins over hover, since a press starts only on a hovered shape and both flags are then
    // set.
    const ClosedPose pose = pressed_ ? ClosedPose::Press : hovered_ ? ClosedPose::Hover : ClosedPose::Rest;
    target.Shadowed = hovered_ && !settings_.Transluscent;
    if (!IsPill()) {
        target.Shape = VorleLayout::ClosedShape(settings_, pose, fullscreenHidden_, closedContent_);
        return target;
    }
    // The idle pill hides above the screen's edge and leaves a thin strip there that brings it back.
    const bool hidden = pose == ClosedPose::Rest && !closedContent_;
    target.Shape = VorleLayout::PillClosedShape(settings_, pose, closedContent_);
    if (hidden) {
        // Lifts the pill by its full height, so its lower edge meets the screen's edge. The
        // trigger set next is also the mark by which Publish recognises a hidden pill.
        target.Top = -target.Shape.Height;
        target.Trigger = VorleLayout::ClosedShape(settings_, ClosedPose::Rest, fullscreenHidden_, std::nullopt);
    } else {
        target.Top = pose == ClosedPose::Press ? VorleLayout::PillPressedTop(settings_, closedContent_)
                                               : VorleLayout::PillTop;
    }
    return target;
}

void VorleController::Publish(const Motion& motion)
{
    const VorleTarget previous = target_;
    VorleTarget next = Compute(motion);
    // The previous target supplies the old pose and visibility, but it holds no hover or press, so
    // those come from the two previous flags. A switch from cut-out to pill counts as gone and
    // makes the pill appear.
    const IslandState was{
        .Open = previous.Pose > 0,
        .Gone = next.Floating && (previous.Trigger.has_value() || !previous.Floating),
        .Pressed = previousPressed_,
        .Hovered = previousHovered_,
    };
    const IslandState is{
        .Open = next.Pose > 0,
        .Gone = next.Floating && next.Trigger.has_value(),
        .Pressed = pressed_,
        .Hovered = hovered_,
    };
    // Updated before the signal, so that a handler that publishes again compares with this state
    // and not an older one.
    previousPressed_ = pressed_;
    previousHovered_ = hovered_;

    const IslandTransition kind = IslandMotion::Between(was, is);
    IslandPlan plan = IslandMotion::Plan(kind, settings_, ReducesMotion(), next.Shape.Width);
    if (next.Floating) {
        // A floating pill drops the curve passed in and follows the plan; the cut-out keeps it in
        // Motion.
        next.Motion = plan.Height;
    } else if (kind == IslandTransition::Expand || kind == IslandTransition::PressExpand ||
               kind == IslandTransition::Collapse) {
        // The cut-out hangs from the screen's edge: its top never lifts.
        if (plan.Via)
            plan.Via->TopLift = 0;
    } else {
        // The cut-out's presses, hovers and resizes move with the state machine's own curve.
        plan.Width = motion;
        plan.Height = motion;
        plan.Shadow = SpringMotion{0.3, 1.0};
    }
    next.Island = std::move(plan);
    target_ = std::move(next);
    emit TargetChanged(target_);
}

Size2 VorleController::DockSize() const
{
    // With no workspace enabled, the dock still has the width of one.
    return DockLayout::Size(int(source_->Enabled().size()), settings_);
}

} // namespace VorleQuib
