/*
 * Checks the pure layout arithmetic behind the overlay: which workspace may open or be switched
 * off, and the sizes of the closed and open shapes, the dock, the wings, the level bars and a
 * centred window. The functions under test take their inputs as arguments and return a value, so
 * most tests are tables of inputs and expected results, with a label or value to identify a
 * failing row. Expected sums are spelled out where they show how a size is made up.
 */
#include "VorleQuib.Core/Overlay/DefaultWorkspaces.h"
#include "VorleQuib.Core/Overlay/DockLayout.h"
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"
#include "VorleQuib.Core/Overlay/IslandLevelMeter.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Overlay/WindowPlacement.h"
#include "VorleQuib.Core/Overlay/WorkspaceAvailability.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Sums such as 170 + 9.7 − 10.3 are not exact in binary, so sizes are compared with a tolerance
// instead of `==`.
void ExpectSize(Size2 actual, Size2 expected, const char* what)
{
    EXPECT_NEAR(actual.Width, expected.Width, 1e-9) << what;
    EXPECT_NEAR(actual.Height, expected.Height, 1e-9) << what;
}

} // namespace

TEST(WorkspaceAvailability, OpensTheStoredWorkspaceOnlyWhenItIsAnEnabledWorkspace)
{
    const std::vector enabled{VorleMode::Quib, VorleMode::Music};
    // A stored value may be a name in any case or a number, as "2" is Music. Names that are no
    // workspace, like "closed", and workspaces that are not enabled, like "tray", fall back to the
    // first enabled one.
    const struct {
        const char* value;
        VorleMode expected;
    } cases[] = {
        {"music", VorleMode::Music}, {"Music", VorleMode::Music}, {"MUSIC", VorleMode::Music},
        {"2", VorleMode::Music},     {"closed", VorleMode::Quib}, {"DRAGGING", VorleMode::Quib},
        {"8", VorleMode::Quib},      {"tray", VorleMode::Quib},   {"nothing", VorleMode::Quib},
        {"", VorleMode::Quib},       {"-1", VorleMode::Quib},     {"99", VorleMode::Quib},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(WorkspaceAvailability::OpeningMode(QString::fromUtf8(value), enabled), expected) << value;

    const std::vector musicFirst{VorleMode::Music, VorleMode::Tray};
    EXPECT_EQ(WorkspaceAvailability::OpeningMode(u"nothing", musicFirst), VorleMode::Music);
    EXPECT_EQ(WorkspaceAvailability::OpeningMode(u"music", {}), VorleMode::Quib);
}

TEST(WorkspaceAvailability, KeepsAtLeastOneWorkspaceOn)
{
    // The tray may go only if another real workspace remains. Dragging does not count as one, and
    // an empty list leaves nothing to fall back on.
    const struct {
        std::vector<VorleMode> enabled;
        bool canDisableTray;
    } cases[] = {
        {{VorleMode::Tray}, false},
        {{VorleMode::Quib, VorleMode::Tray}, true},
        {{VorleMode::Quib}, true},
        {{VorleMode::Dragging, VorleMode::Tray}, false},
        {{}, false},
    };
    for (const auto& [enabled, canDisable] : cases)
        EXPECT_EQ(WorkspaceAvailability::CanDisable(VorleMode::Tray, enabled), canDisable) << enabled.size();
}

TEST(VorleLayout, SizesTheClosedShapeInEveryPose)
{
    GeneralSettings transparent;
    transparent.TransparentHandle = true;
    const GeneralSettings standard;
    // The rows hold references to `standard` and `transparent`, so both must be declared before
    // the table and outlive it.
    const struct {
        const GeneralSettings& settings;
        ClosedPose pose;
        bool fullscreen;
        std::optional<Size2> content;
        Size2 expected;
        const char* what;
    } cases[] = {
        {standard, ClosedPose::Rest, false, {}, {184, 9}, "rest"},
        {standard, ClosedPose::Hover, false, {}, {200, 17}, "hover"},
        {standard, ClosedPose::Press, false, {}, {192, 13}, "press"},
        {transparent, ClosedPose::Rest, false, {}, {184, 1.5}, "transparent"},
        {standard, ClosedPose::Rest, true, {}, {184, 1.5}, "hidden for full screen"},
        {standard, ClosedPose::Hover, false, Size2{300, 40}, {316, 49}, "live activity"},
    };
    // In the live activity row the content of 300 × 40 becomes 316 × 49: 16 wider for the hover,
    // and 1 + 8 taller.
    for (const auto& c : cases)
        ExpectSize(VorleLayout::ClosedShape(c.settings, c.pose, c.fullscreen, c.content), c.expected, c.what);

    ExpectSize(VorleLayout::PillClosedShape(standard, ClosedPose::Rest, {}), {94.85, 36.85}, "pill");
    // Unlike the handle, the pill does not grow on hover. A press scales it by 1.12: 94.85 becomes
    // 106.232 and 36.85 becomes 41.272.
    ExpectSize(VorleLayout::PillClosedShape(standard, ClosedPose::Hover, {}), {94.85, 36.85}, "pill hovered");
    ExpectSize(VorleLayout::PillClosedShape(standard, ClosedPose::Press, {}), {106.232, 41.272},
               "pill pressed");
    EXPECT_NEAR(VorleLayout::PillPressedTop(standard, {}), 12.699, 1e-9);
}

TEST(VorleLayout, SizesTheOpenShapeAroundItsContent)
{
    GeneralSettings settings;
    ExpectSize(VorleLayout::OpenShape(settings, {1000, 157}), {1024, 170}, "cut-out");
    // The pill keeps 21.7 around the content and lifts it 32 − 21.7 toward its top.
    const PillShape pill = VorleLayout::PillOpenShape(settings, {1000, 157}, false);
    EXPECT_NEAR(pill.ContentLift, 10.3, 1e-9);
    // The width is 1000 + 2 × 21.7. The height starts from the cut-out's 170 and adds 21.7 − 12 =
    // 9.7 for the wider margin, then gives back the lift.
    ExpectSize(pill.Size, {1043.4, 170 + 9.7 - 10.3}, "pill");
    EXPECT_EQ(VorleLayout::PillOpenShape(settings, {1000, 157}, true).ContentLift, 0);

    // These offsets cancel the standard padding of 24 by 12 exactly, so the 32 that appears below
    // can only be the dock's.
    settings.IslandWidthOffset = -24;
    settings.IslandHeightOffset = -12;
    ExpectSize(VorleLayout::OpenPadding(settings), {0, 0}, "no padding");
    settings.NavigationDockStyle = NavigationDockStyle::InVorle;
    ExpectSize(VorleLayout::OpenPadding(settings), {0, 32}, "room for the dock inside");

    const std::vector<int> defaultRow{5, 4, 6, 5};
    ExpectSize(VorleLayout::QuibContent(std::span<const int>(defaultRow), 2), {1000, 157}, "default row");
    ExpectSize(VorleLayout::QuibContent(std::span<const int>(), 2), {260, 157}, "no widgets");
    // The widths add up to little more than 100, so the lower limit of 176 applies. The element
    // type of the span picks the overload: `int` for cells, `double` for finished widths.
    const std::vector narrow{60.0, 40.5};
    ExpectSize(VorleLayout::QuibContent(std::span<const double>(narrow), 3), {176, 207}, "narrow widgets");
    ExpectSize(VorleLayout::PanelContent({100, 200}, 5), {176, 237}, "panel content");
    ExpectSize(DefaultWorkspaces({VorleMode::Music}).ContentSize(VorleMode::Music), {1000, 157}, "default");

    // The radius is half the height until it reaches 47.9; half of 200 would be 100 and is cut to
    // that limit.
    EXPECT_NEAR(VorleLayout::PillRadius(36.85), 18.425, 1e-9);
    EXPECT_NEAR(VorleLayout::PillRadius(200), 47.9, 1e-9);
    EXPECT_EQ(VorleLayout::PillRadius(0), 0);
}

TEST(DockLayout, SizesTheDockForItsStyle)
{
    // An empty compact dock still measures 32 × 32. A dock inside the panel takes no space of its
    // own, whatever its count, because the open padding makes room for it.
    const struct {
        int count;
        NavigationDockStyle style;
        bool labels;
        double width;
        double height;
    } cases[] = {
        {3, NavigationDockStyle::Compact, false, 94, 32}, {3, NavigationDockStyle::Compact, true, 160, 32},
        {0, NavigationDockStyle::Compact, false, 32, 32}, {4, NavigationDockStyle::Icons, true, 143, 34},
        {1, NavigationDockStyle::Dots, false, 44, 34},    {7, NavigationDockStyle::InVorle, true, 0, 0},
    };
    for (const auto& c : cases) {
        GeneralSettings settings;
        settings.NavigationDockStyle = c.style;
        settings.ShowFloatingMenuLabels = c.labels;
        ExpectSize(DockLayout::Size(c.count, settings), {c.width, c.height}, NameOf(c.style).toUtf8());
    }
}

TEST(IslandActivityLayout, BalancesTheWingsOfALiveActivity)
{
    // An empty side stays at 0 instead of growing with the other one. The filled side gets 7.25 on
    // top of its content.
    const auto [left, right] = IslandActivityLayout::CompactSides(0, 40);
    EXPECT_EQ(left, 0);
    EXPECT_NEAR(right, 47.25, 1e-9);
    // A narrow side grows to 74.75 % of the other; content beyond 72 counts as 72.
    const auto [narrow, wide] = IslandActivityLayout::CompactSides(10, 200);
    EXPECT_NEAR(wide, 79.25, 1e-9);
    // On its own the narrow side would be 10 + 7.25 = 17.25, so the share of the wide side, about
    // 59.24, wins.
    EXPECT_NEAR(narrow, 0.7475 * 79.25, 1e-9);
    EXPECT_NEAR(IslandActivityLayout::CompactWing(10, 200), 79.25, 1e-9);
    EXPECT_NEAR(IslandActivityLayout::ExpandedWing(100), 137.17, 1e-9);
    EXPECT_EQ(IslandActivityLayout::ExpandedWing(500), 0);
}

TEST(IslandLevelMeter, KeepsEveryBarInItsRange)
{
    const std::vector levels{0.05, 2.0};
    EXPECT_EQ(IslandLevelMeter::High(0, levels), 0.12);
    EXPECT_EQ(IslandLevelMeter::High(1, levels), 1.0);
    // Starts below zero and runs far past the two measured levels, so indexes without a level must
    // give values in range too.
    for (int bar = -3; bar < 40; ++bar) {
        EXPECT_GE(IslandLevelMeter::High(bar), 0.55) << bar;
        EXPECT_LE(IslandLevelMeter::High(bar), 1.0) << bar;
        EXPECT_GE(IslandLevelMeter::Low(bar), 0.22) << bar;
        EXPECT_LT(IslandLevelMeter::Low(bar), IslandLevelMeter::High(bar)) << bar;
        EXPECT_GE(IslandLevelMeter::Low(bar, levels), 0.1) << bar;
        EXPECT_GE(IslandLevelMeter::Period(bar), 0.42) << bar;
        EXPECT_LE(IslandLevelMeter::Period(bar), 0.92) << bar;
        EXPECT_GE(IslandLevelMeter::Phase(bar), 0) << bar;
        EXPECT_LT(IslandLevelMeter::Phase(bar), 1) << bar;
    }
}

TEST(WindowPlacement, CentresAWindowAndShrinksItToTheArea)
{
    // An odd remainder is halved downwards: 1280 − 1001 = 279 gives 139, hence x = −1280 + 139 =
    // −1141. For an area of negative width the size stops at 0 and x is −10 / 2 = −5.
    const struct {
        QRect area;
        QSize wanted;
        QRect expected;
    } cases[] = {
        {{0, 0, 1920, 1040}, {1000, 700}, {460, 170, 1000, 700}},
        {{-1280, 40, 1280, 984}, {1001, 701}, {-1141, 181, 1001, 701}},
        {{100, 50, 800, 600}, {1000, 700}, {100, 50, 800, 600}},
        {{0, 0, -10, 600}, {1000, 700}, {-5, 0, 0, 600}},
    };
    for (const auto& [area, wanted, expected] : cases)
        EXPECT_EQ(WindowPlacement::Centered(area, wanted), expected) << area.x() << "," << area.y();
}
