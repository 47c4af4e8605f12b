/*
 * Drives a `VorleController` with pointer samples, clicks, shortcuts, locks and settings, then
 * checks its mode and the targets it publishes. The fixture shares one editable workspace source
 * with the controller, feeds it a simulated clock and appends what it raises to `modes` and
 * `targets`. Tests read the newest target for shape, springs and transition, or compare counts to
 * show that a call published nothing. Derived fixtures repeat the setup with open-on-hover or the
 * pill style.
 */
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Overlay/VorleSprings.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

/// Workspaces a test can switch on and off.
class TestWorkspaces final : public IWorkspaceSource {
public:
    // The controller holds this same object through a shared pointer, so a test can change the
    // list in the middle of a run and then call `RefreshLayout`.
    std::vector<VorleMode> Modes{VorleMode::Quib, VorleMode::Music, VorleMode::Tray};
    VorleMode Opening = VorleMode::Music;
    bool TopBar = false;

    std::vector<VorleMode> Enabled() const override { return Modes; }
    VorleMode OpeningMode() const override { return Opening; }
    Size2 ContentSize(VorleMode mode) const override
    {
        // Two distinct sizes let a target show which workspace it was made for: the cut-out adds
        // 24 by 13, giving 624 × 313 for the tray and 1024 × 170 for the others.
        return mode == VorleMode::Tray ? Size2{600, 300} : Size2{1000, 157};
    }
    bool UsesTopBar(VorleMode) const override { return TopBar; }
};

/// A controller on its own workspaces, with a pointer that the test moves and a record of what it raised.
class Controller : public testing::Test {
protected:
    // The member initializers run before this body, so `workspaces` already exists when `Start`
    // hands it over.
    explicit Controller(GeneralSettings settings = {}) { Start(settings); }

    void Start(const GeneralSettings& settings)
    {
        // Drops the old controller and its connections before the new one is built. The records
        // and the clock are not reset here, so they would carry over a second `Start`.
        controller.reset();
        controller = std::make_unique<VorleController>(settings, nullptr, workspaces);
        QObject::connect(controller.get(), &VorleController::ModeChanged,
                         [this](VorleMode mode) { modes.push_back(mode); });
        QObject::connect(controller.get(), &VorleController::TargetChanged,
                         [this](const VorleTarget& target) { targets.push_back(target); });
    }

    /// Samples the pointer at a time `seconds` after the previous sample.
    void Pointer(bool over, double seconds = 0.016)
    {
        // The clock moves before the sample is taken, so `seconds` is the exact gap the controller
        // sees. Grace periods and delays pass without any real waiting.
        now += Seconds(seconds);
        controller->UpdatePointer(over, now);
    }

    void Click()
    {
        controller->PointerPressed();
        // True means the pointer is still over the shape, which turns the press into a click;
        // false would cancel it.
        controller->PointerReleased(true);
    }

    // Needs at least one published target, and one that carries an island plan. The starting
    // target has none, so call this only after something has been raised.
    IslandTransition LastKind() const { return targets.back().Island->Kind; }

    std::shared_ptr<TestWorkspaces> workspaces = std::make_shared<TestWorkspaces>();
    std::unique_ptr<VorleController> controller;
    std::vector<VorleMode> modes;
    std::vector<VorleTarget> targets;
    Seconds now{100};
};

GeneralSettings OpenOnHover()
{
    GeneralSettings settings;
    settings.AlwaysOpenVorleOnHover = true;
    return settings;
}

GeneralSettings PillStyle()
{
    GeneralSettings settings;
    settings.LayoutStyle = VorleLayoutStyle::Pill;
    return settings;
}

} // namespace

TEST_F(Controller, StartsClosedOnTheHandleAndRaisesNothing)
{
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    EXPECT_EQ(controller->LastWorkspace(), VorleMode::Music);
    // The resting handle, from which the other closed sizes grow: hover adds 16 by 8, a press 8 by
    // 4.
    EXPECT_EQ(controller->Target().Shape, (Size2{184, 9}));
    EXPECT_FALSE(controller->Target().Island);
    EXPECT_FALSE(controller->NeedsPointerTracking());
    EXPECT_TRUE(targets.empty());

    // Without a source of its own it offers the widget panel alone.
    const VorleController bare(GeneralSettings{});
    EXPECT_EQ(bare.LastWorkspace(), VorleMode::Quib);
    EXPECT_EQ(bare.Available(VorleMode::Terminal), VorleMode::Quib);
}

TEST_F(Controller, HoverPopsTheShapeAndAClickOpensIt)
{
    Pointer(true);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    EXPECT_EQ(targets.back().Shape, (Size2{200, 17}));
    EXPECT_TRUE(targets.back().Shadowed);
    EXPECT_EQ(LastKind(), IslandTransition::Appear);
    // The cut-out moves with the state machine's curve, its shadow with a plain spring.
    EXPECT_EQ(targets.back().Island->Width, VorleSprings::HoverPop(GeneralSettings{}, false));
    EXPECT_EQ(targets.back().Island->Shadow, Motion(SpringMotion{0.3, 1.0}));

    // Hovering never opens without open-on-hover.
    Pointer(true, 5);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);

    // The press settles halfway between rest and hover: 192 lies between 184 and 200, and 13
    // between 9 and 17.
    controller->PointerPressed();
    EXPECT_EQ(targets.back().Shape, (Size2{192, 13}));
    EXPECT_EQ(LastKind(), IslandTransition::Press);
    controller->PointerReleased(true);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);
    EXPECT_EQ(LastKind(), IslandTransition::PressExpand);
    EXPECT_EQ(targets.back().Shape, (Size2{1024, 170}));
    EXPECT_EQ(targets.back().Pose, 1);
    EXPECT_TRUE(targets.back().ContentVisible);
    EXPECT_EQ(modes, std::vector{VorleMode::Music});
}

TEST_F(Controller, APressReleasedOutsideOnlySpringsBack)
{
    Pointer(true);
    controller->PointerPressed();
    controller->PointerPressed();
    // Counted after the doubled press, so the one extra target below can only come from the
    // release. The second release finds no press to end and publishes nothing, even though it is
    // inside.
    const auto published = targets.size();
    controller->PointerReleased(false);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    EXPECT_EQ(targets.size(), published + 1);
    EXPECT_EQ(LastKind(), IslandTransition::Release);
    controller->PointerReleased(true);
    EXPECT_EQ(targets.size(), published + 1);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
}

TEST_F(Controller, ClosesOnlyAfterTheLeaveGrace)
{
    Pointer(true);
    Click();
    Pointer(false);
    // Still within the grace, and the next sample comes back inside, which cancels the leave. Had
    // the panel closed here, that sample would only have popped the handle, as this fixture does
    // not open on hover.
    Pointer(false, 0.17);
    Pointer(true);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);

    Pointer(false);
    // The grace starts afresh after the return: the earlier 0.17 s does not count, or 0.27 s would
    // have closed the panel here. The next sample makes 0.1 + 0.09 = 0.19 s since the first one
    // outside, which is enough.
    Pointer(false, 0.1);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);
    Pointer(false, 0.09);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    EXPECT_EQ(LastKind(), IslandTransition::Collapse);
    EXPECT_FALSE(controller->IsHovered());
    EXPECT_FALSE(controller->NeedsPointerTracking());
    EXPECT_EQ(modes, (std::vector{VorleMode::Music, VorleMode::Closed}));

    // Leaving the closed shape springs it back with the hover-out curve.
    Pointer(true);
    Pointer(false);
    Pointer(false, 0.2);
    EXPECT_EQ(targets.back().Motion, VorleSprings::HoverOut(GeneralSettings{}, false));
    EXPECT_EQ(targets.back().Shape, (Size2{184, 9}));
}

TEST_F(Controller, AShortcutOrALockHoldsThePanelOpenWhileThePointerIsAway)
{
    // A shortcut opens a closed panel, switches an open one to another workspace and closes it
    // when its own workspace is already shown. The three calls in this test take those branches in
    // turn.
    controller->ToggleFromShortcut(VorleMode::Tray);
    EXPECT_EQ(controller->Mode(), VorleMode::Tray);
    EXPECT_EQ(targets.back().Shape, (Size2{624, 313}));
    Pointer(true);
    Pointer(false);
    // The pointer has been inside and left again, so this shows that the hold from the shortcut
    // outlasts a real leave, not just a pointer that never arrived.
    Pointer(false, 5);
    EXPECT_EQ(controller->Mode(), VorleMode::Tray);
    controller->ToggleFromShortcut(VorleMode::Music);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);
    controller->ToggleFromShortcut(VorleMode::Music);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);

    // A lock holds it until the first sample after the lock ends; closing clears the lock.
    Pointer(true);
    Click();
    controller->SetLocked(true);
    Pointer(false);
    // One second is past the grace, and the lock alone keeps the panel open. The leave is not
    // timed anew once the lock ends, so a single sample 16 ms later closes it.
    Pointer(false, 1);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);
    controller->SetLocked(false);
    Pointer(false);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    EXPECT_FALSE(controller->IsLocked());
}

TEST_F(Controller, OpensOnlyEnabledWorkspaces)
{
    // Terminal is not enabled, so the first enabled workspace opens. That is Quib, not the
    // `Opening` value Music, which keeps the two fallbacks apart.
    controller->Open(VorleMode::Terminal, false);
    EXPECT_EQ(controller->Mode(), VorleMode::Quib);
    const auto published = targets.size();
    controller->Open(VorleMode::Quib, false);
    // Opening the workspace already shown must leave the count alone, or listeners would animate
    // for nothing.
    EXPECT_EQ(targets.size(), published);

    // A workspace switched off while shown gives way to the first enabled one.
    controller->Open(VorleMode::Tray, false);
    workspaces->Modes = {VorleMode::Music, VorleMode::Calendar};
    controller->RefreshLayout();
    EXPECT_EQ(controller->Mode(), VorleMode::Music);

    // With nothing enabled, Quib is the last resort for the remembered workspace as well as for a
    // requested one.
    workspaces->Modes.clear();
    controller->Close();
    controller->RefreshLayout();
    EXPECT_EQ(controller->LastWorkspace(), VorleMode::Quib);
    controller->Open(VorleMode::Calendar, false);
    EXPECT_EQ(controller->Mode(), VorleMode::Quib);
    // Dragging is not a workspace to be enabled, so it passes through unchanged even while the
    // list is empty.
    EXPECT_EQ(controller->Available(VorleMode::Dragging), VorleMode::Dragging);
}

TEST_F(Controller, SignalsSeeTheStateAlreadyStored)
{
    VorleMode seen = VorleMode::Closed;
    std::optional<VorleTarget> seenTarget;
    // Reads the controller from inside the signal. Both the mode and the target must be stored
    // before `ModeChanged` is raised, otherwise the handler would pair the new mode with the old
    // shape.
    QObject::connect(controller.get(), &VorleController::ModeChanged, [&](VorleMode) {
        seen = controller->Mode();
        seenTarget = controller->Target();
    });
    controller->Open(VorleMode::Tray, false);
    EXPECT_EQ(seen, VorleMode::Tray);
    EXPECT_EQ(seenTarget, targets.back());
}

TEST_F(Controller, PublishesAClosedContentSizeOnlyWhenItChanges)
{
    controller->SetClosedContent(Size2{300, 36});
    controller->SetClosedContent(Size2{300, 36});
    ASSERT_EQ(targets.size(), 1u);
    // The closed shape is one taller than its content, 36 + 1 = 37, and exactly as wide.
    EXPECT_EQ(targets.back().Shape, (Size2{300, 37}));
    EXPECT_EQ(targets.back().Motion, VorleSprings::LiveActivityResize(GeneralSettings{}, false));
    controller->SetClosedContent(std::nullopt);
    EXPECT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets.back().Shape, (Size2{184, 9}));
}

TEST_F(Controller, CollapsesForFullScreenOnlyWhenTheSettingsSaySo)
{
    controller->Open(VorleMode::Music, false);
    GeneralSettings shown;
    shown.ShowInFullscreen = FullscreenOption::AllMonitors;
    controller->SetSettings(shown);
    // Taken after `SetSettings`, so a target published by the settings change cannot be mistaken
    // for one from the full-screen call.
    const auto published = targets.size();
    controller->SetFullscreenHidden(true);
    EXPECT_EQ(targets.size(), published);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);

    controller->SetSettings(GeneralSettings{});
    controller->SetFullscreenHidden(true);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    // Hiding for full screen keeps the width and leaves a strip 1.5 high; coming back restores the
    // 9 with the handle's own height spring.
    EXPECT_EQ(targets.back().Shape, (Size2{184, 1.5}));
    controller->SetFullscreenHidden(false);
    EXPECT_EQ(targets.back().Shape, (Size2{184, 9}));
    EXPECT_EQ(targets.back().Motion, VorleSprings::HandleHeight(false));
}

class HoverController : public Controller {
protected:
    HoverController() : Controller(OpenOnHover()) {}
};

TEST_F(HoverController, OpensAtOnceWithoutALiveActivity)
{
    Pointer(true);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);
    EXPECT_EQ(LastKind(), IslandTransition::Expand);
}

TEST_F(HoverController, WaitsBeforeOpeningOverALiveActivity)
{
    controller->SetClosedContent(Size2{300, 36});
    Pointer(true);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    // The delay runs from the first sample inside: 0.1 s is too short, and 0.1 + 0.03 = 0.13 s
    // opens the panel.
    Pointer(true, 0.1);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    Pointer(true, 0.03);
    EXPECT_EQ(controller->Mode(), VorleMode::Music);

    // Over a control of the live activity, the open that falls due is dropped.
    controller->Close();
    bool overControl = true;
    controller->HoverOpenBlocked = [&] { return overControl; };
    Pointer(true);
    Pointer(true, 0.2);
    // The open fell due while the control blocked it and was dropped, not postponed. Lifting the
    // block and hovering for another 0.2 s must not bring it back.
    overControl = false;
    Pointer(true, 0.2);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);

    // A layer that claims the hover keeps the panel closed.
    controller->Close();
    controller->ClaimHover = [] { return true; };
    Pointer(true);
    Pointer(true, 1);
    EXPECT_EQ(controller->Mode(), VorleMode::Closed);
    // Claiming the hover stops the open but not the pop: the live activity's 300 × 37 still grows
    // by 16 by 8.
    EXPECT_EQ(targets.back().Shape, (Size2{316, 45}));
}

class PillController : public Controller {
protected:
    PillController() : Controller(PillStyle()) {}
};

TEST_F(PillController, HidesTheIdlePillAboveTheEdge)
{
    const VorleTarget& idle = controller->Target();
    EXPECT_TRUE(idle.Floating);
    // The idle pill is 36.85 high, so this top puts its lower edge exactly at the screen edge.
    // With nothing visible to hit, `Trigger` supplies a zone the size of the handle, and it goes
    // away once the pill has dropped.
    EXPECT_NEAR(idle.Top, -36.85, 1e-9);
    EXPECT_EQ(idle.Trigger, (Size2{184, 9}));

    Pointer(true);
    EXPECT_EQ(LastKind(), IslandTransition::Appear);
    EXPECT_EQ(targets.back().Top, VorleLayout::PillTop);
    EXPECT_FALSE(targets.back().Trigger);
    // The pill moves with its plan's height curve.
    EXPECT_EQ(targets.back().Motion, targets.back().Island->Height);

    controller->PointerPressed();
    EXPECT_NEAR(targets.back().Top, 12.699, 1e-9);
    controller->PointerReleased(true);
    EXPECT_EQ(LastKind(), IslandTransition::PressExpand);
    EXPECT_NEAR(targets.back().ContentLift, 10.3, 1e-9);
    EXPECT_EQ(targets.back().Top, VorleLayout::PillTop);

    controller->Close();
    EXPECT_EQ(LastKind(), IslandTransition::Dismiss);
    EXPECT_TRUE(targets.back().Trigger);

    // A shortcut opens the hidden pill as it appears.
    controller->ToggleFromShortcut(VorleMode::Music);
    EXPECT_EQ(LastKind(), IslandTransition::AppearExpand);
}

TEST_F(PillController, KeepsTheContentWhereTheWorkspaceHasATopBar)
{
    workspaces->TopBar = true;
    controller->Open(VorleMode::Music, false);
    EXPECT_EQ(targets.back().ContentLift, 0);
    // Without the lift, its 10.3 stays in the height: 169.4 + 10.3 = 179.7.
    EXPECT_NEAR(targets.back().Shape.Height, 179.7, 1e-9);
}

TEST_F(Controller, TheCutOutClosesOntoALiveActivityWithoutLiftingItsTop)
{
    controller->SetClosedContent(Size2{300, 36});
    controller->Open(VorleMode::Music, false);
    controller->Close();
    ASSERT_EQ(LastKind(), IslandTransition::Collapse);
    // The activity is 300 wide, so the collapse first passes through the handle's 184. This check
    // must stop the test on failure, because the next lines dereference `Via`.
    ASSERT_TRUE(targets.back().Island->Via);
    EXPECT_EQ(targets.back().Island->Via->TopLift, 0);
    EXPECT_EQ(targets.back().Island->Via->Width, 184);
}

TEST(VorleTarget, ComparesNaNsAsEqual)
{
    // NaN never equals itself under IEEE rules, so a plain comparison would call a target
    // different from its own copy. Changing `Trigger` then shows that the other fields still
    // count.
    VorleTarget a{.Shape = {std::nan(""), 1}, .Top = std::nan("")};
    VorleTarget b = a;
    EXPECT_EQ(a, b);
    b.Trigger = Size2{1, 1};
    EXPECT_NE(a, b);
}
