/*
 * Checks where the overlay takes the pointer and how large its window must be. HitArea works out
 * bounds and pixel regions for shape, dock and bubble from a controller's present target, so the
 * tests open or close the controller first and then ask for an area. MorphArea carries the hover
 * over a change of shape, and RegionCache holds back regions that have not changed. The window is
 * 1920 DIP wide throughout, so shapes are centred on x = 960.
 */
#include "VorleQuib.App/Overlay/Window/HitArea.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "support/Support.h"

#include <cmath>

using namespace VorleQuib;

namespace {

class Workspaces final : public IWorkspaceSource {
public:
    std::vector<VorleMode> Enabled() const override
    {
        return {VorleMode::Quib, VorleMode::Music, VorleMode::Terminal};
    }
    VorleMode OpeningMode() const override { return VorleMode::Quib; }
    // The sizes are chosen for the window height test: with Terminal's 452 DIP the dock ends below
    // the minimum height, with Quib's 150 it does not.
    Size2 ContentSize(VorleMode mode) const override
    {
        if (mode == VorleMode::Terminal)
            return {820, 452};
        return mode == VorleMode::Music ? Size2{300, 110} : Size2{700, 150};
    }
};

GeneralSettings Style(VorleLayoutStyle layout, NavigationDockStyle dock = NavigationDockStyle::Compact)
{
    GeneralSettings settings;
    settings.LayoutStyle = layout;
    settings.NavigationDockStyle = dock;
    return settings;
}

/// A controller on a 1920-DIP-wide window, which a test opens and closes.
struct Overlay {
    explicit Overlay(GeneralSettings settings, double scale = 1)
        : controller(settings, nullptr, std::make_shared<Workspaces>()), scale(scale)
    {
    }

    // Made anew on each call. Leaving the bubble out stands for a window without a closed layer.
    HitArea Area(std::optional<ClosedBubble> bubble = std::nullopt) const
    {
        return {controller, 1920, scale, bubble};
    }

    VorleController controller;
    double scale;
};

} // namespace

TEST(HitArea, HiddenPillHitTestsOnlyItsCentredTriggerAtLeastOnePixelHigh)
{
    Overlay pill(Style(VorleLayoutStyle::Pill));
    const VorleTarget& target = pill.controller.Target();
    ASSERT_TRUE(target.Trigger.has_value());
    const DipRect bounds = pill.Area().TargetBounds(true);
    EXPECT_DOUBLE_EQ(bounds.Left, (1920 - target.Trigger->Width) / 2);
    EXPECT_DOUBLE_EQ(bounds.Right - bounds.Left, target.Trigger->Width);
    // The shadow's room is never added to the trigger.
    EXPECT_DOUBLE_EQ(bounds.Bottom, std::max(1.0, target.Trigger->Height - 1));
    EXPECT_GE(pill.Area().TargetRegion().Height(), 1);
    EXPECT_TRUE(pill.Area().Inside(960, 0));
    EXPECT_FALSE(pill.Area().Inside(960, 30));
}

TEST(HitArea, ShapeRegionKeepsOnePixelButTheDockRegionDoesNot)
{
    Overlay cutout(Style(VorleLayoutStyle::Vorle));
    const HitArea area = cutout.Area();
    // Edges are rounded outwards, 10.2 down to 10 and 20.1 up to 21, and an empty height becomes
    // one pixel.
    EXPECT_EQ(area.ToRegion({10.2, 0, 20.1, 0}), (PixelRect{10, 0, 21, 1}));
    // An edge that is not a number becomes 0 and a huge one the largest 32-bit value. Converting
    // such a double to an integer directly is undefined in C++.
    EXPECT_EQ(area.ToRegion({NAN, 0, 1e300, 5}),
              (PixelRect{0, 0, std::numeric_limits<std::int32_t>::max(), 5}));
    // With the panel closed there is no dock at all.
    EXPECT_EQ(area.DockRegionFor({400, 0}), PixelRect{});
}

TEST(HitArea, FloatingDockZoneReachesFromTheShapeAcrossTheGapAndNoneInsideTheShape)
{
    const struct {
        NavigationDockStyle dock;
        bool hasDock;
    } cases[] = {{NavigationDockStyle::Compact, true},
                 {NavigationDockStyle::Icons, true},
                 {NavigationDockStyle::Dots, true},
                 {NavigationDockStyle::InVorle, false}};
    for (const auto& [dock, hasDock] : cases) {
        Overlay cutout(Style(VorleLayoutStyle::Vorle, dock));
        cutout.controller.Open(VorleMode::Quib, false);
        const HitArea area = cutout.Area();
        // Taken after opening, since the bounds follow the controller's target. A dock inside the
        // shape has no bounds of its own, and then the area ends with the shape.
        const DipRect shape = area.TargetBounds(false);
        const auto dockBounds = area.DockBounds(cutout.controller.Target().Shape);
        ASSERT_EQ(dockBounds.has_value(), hasDock) << int(dock);
        // Just below the shape's lower edge, in the gap above a floating dock.
        EXPECT_EQ(area.Inside(960, shape.Bottom + 4), hasDock) << int(dock);
        // The dock starts 10 DIP below the shape, so the point 4 DIP below it lies in the gap,
        // which counts as inside: a pointer on its way to the dock does not leave the overlay. The
        // dock's lower edge still belongs to it, one DIP further does not.
        if (hasDock) {
            EXPECT_DOUBLE_EQ(dockBounds->Top, shape.Bottom + 10);
            EXPECT_TRUE(area.Inside(960, dockBounds->Bottom));
            EXPECT_FALSE(area.Inside(960, dockBounds->Bottom + 1));
        }
    }
}

TEST(HitArea, BubbleTakesRoomOnlyBesideAClosedShapeWithClosedContent)
{
    // Three things are needed for a region: closed content, a bubble and a closed panel; the
    // checks below take away one at a time. For a 300 DIP shape, x is (1920 + 300) / 2 + 8 = 1118.
    // The cut-out's region starts at 1118 - 3 = 1115, the pill's at 1118 - 8 - 3 = 1107, which is
    // 3 DIP inside the pill's end at 1110.
    const ClosedBubble bubble{.Width = 60, .Height = 30, .Gap = 8, .Top = 2};
    for (const auto layout : {VorleLayoutStyle::Vorle, VorleLayoutStyle::Pill}) {
        Overlay overlay(Style(layout));
        const Size2 shape{300, 36};
        EXPECT_TRUE(overlay.Area(bubble).BubbleRegionFor(shape).IsEmpty()) << "without closed content";
        overlay.controller.SetClosedContent(Size2{300, 36});
        const PixelRect region = overlay.Area(bubble).BubbleRegionFor(shape);
        EXPECT_FALSE(region.IsEmpty());
        const double x = (1920 + shape.Width) / 2 + bubble.Gap;
        if (layout == VorleLayoutStyle::Pill) {
            // From inside the pill's end up to the window's top, bridge included.
            EXPECT_EQ(region.Left, int(std::floor(x - bubble.Gap - 3)));
            EXPECT_EQ(region.Top, 0);
        } else {
            EXPECT_EQ(region.Left, int(std::floor(x - 3)));
        }
        EXPECT_TRUE(overlay.Area().BubbleRegionFor(shape).IsEmpty()) << "without a closed layer";
        overlay.controller.Open(VorleMode::Quib, false);
        EXPECT_TRUE(overlay.Area(bubble).BubbleRegionFor(shape).IsEmpty()) << "open";
    }
}

TEST(HitArea, WindowGrowsWhenTheShapeAndItsDockNeedMoreThanTheMinimum)
{
    for (const auto layout : {VorleLayoutStyle::Vorle, VorleLayoutStyle::Pill}) {
        Overlay overlay(Style(layout));
        overlay.controller.Open(VorleMode::Quib, false);
        EXPECT_EQ(VorleWindow::HeightFor(overlay.Area().TargetBottom()), VorleWindow::MinimumHeight);

        // The large terminal's dock reaches below 496 DIP: the window takes it in.
        overlay.controller.Open(VorleMode::Terminal, false);
        const HitArea area = overlay.Area();
        const auto dock = area.DockBounds(overlay.controller.Target().Shape);
        ASSERT_TRUE(dock.has_value());
        EXPECT_GT(dock->Bottom, VorleWindow::MinimumHeight);
        EXPECT_GE(VorleWindow::HeightFor(area.TargetBottom()), dock->Bottom);
    }
    // A bottom that is not a number must not reach the window's size, so it gives the minimum.
    EXPECT_EQ(VorleWindow::HeightFor(NAN), VorleWindow::MinimumHeight);
}

TEST(MorphArea, KeepsThePointerOverWhileTheShapeNarrowsUntilItLeavesTheOldAreaOrEntersTheNewShape)
{
    MorphArea morph;
    const DipRect wide{400, 0, 1520, 200};
    const DipRect narrow{800, 0, 1120, 150};
    morph.OnOpenTarget(wide, true);
    EXPECT_FALSE(morph.Area().has_value()) << "the first open target has nothing to morph from";
    // Narrowing under the pointer keeps the old shape as an area, grown by 12 DIP to the left,
    // right and bottom: 400 becomes 388, 1520 becomes 1532 and 200 becomes 212. The top stays at
    // 0.
    morph.OnOpenTarget(narrow, true);
    ASSERT_TRUE(morph.Area().has_value());
    EXPECT_EQ(*morph.Area(), (DipRect{388, 0, 1532, 212}));

    EXPECT_TRUE(morph.Over(false, 420, 100)) << "at the wide shape's edge";
    EXPECT_TRUE(morph.Over(false, 1531, 211));
    // Over also changes state: x = 1540 is past 1532, so this call drops the area, and the point
    // that counted as over a moment ago no longer does.
    EXPECT_FALSE(morph.Over(false, 1540, 100)) << "left the old area";
    EXPECT_FALSE(morph.Over(false, 420, 100)) << "and it is forgotten";

    morph.OnOpenTarget(wide, true);
    EXPECT_TRUE(morph.Over(true, 960, 50));
    EXPECT_FALSE(morph.Over(false, 420, 100)) << "entering the new shape forgets it";

    // Without hover a change of shape sets none.
    morph.OnOpenTarget(narrow, false);
    EXPECT_FALSE(morph.Area().has_value());
    // Closing drops the remembered target as well, so the next opening counts as a first one even
    // with the pointer over it.
    morph.OnClosed();
    morph.OnOpenTarget(wide, true);
    EXPECT_FALSE(morph.Area().has_value()) << "after closing there is nothing to morph from";
}

TEST(RegionCache, AppliesOnlyAChangedRegionAndCountsIt)
{
    RegionCache cache;
    EXPECT_TRUE(cache.IsUnset());
    EXPECT_TRUE(cache.Apply({0, 0, 10, 10}, {}, {}));
    // The same three rectangles again are refused and not counted. A change in the second one
    // alone is enough to apply them all.
    EXPECT_FALSE(cache.Apply({0, 0, 10, 10}, {}, {}));
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_TRUE(cache.Apply({0, 0, 10, 10}, {2, 12, 8, 20}, {}));
    EXPECT_EQ(cache.Count(), 2);
    cache.ResetCount();
    // These are the rectangles applied last, so without Forget the next Apply would return false.
    cache.Forget();
    EXPECT_TRUE(cache.IsUnset());
    EXPECT_TRUE(cache.Apply({0, 0, 10, 10}, {2, 12, 8, 20}, {}));
}
