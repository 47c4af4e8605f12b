#include "VorleQuib.Platform/Window/Desktop.h"

#include "support/Support.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace VorleQuib {
namespace {

TEST(Desktop, ListsTheMonitorsWithOnePrimaryAndTheirScale)
{
    const auto monitors = Desktop::Monitors();
    ASSERT_FALSE(monitors.empty());
    ASSERT_EQ(std::ranges::count_if(monitors, &Desktop::Monitor::IsPrimary), 1);
    const Desktop::Monitor& primary = *std::ranges::find_if(monitors, &Desktop::Monitor::IsPrimary);
    EXPECT_FALSE(primary.DeviceName.isEmpty());
    EXPECT_FALSE(primary.DisplayName.isEmpty());
    EXPECT_FALSE(primary.Bounds.IsEmpty());
    EXPECT_TRUE(primary.Bounds.Covers(primary.WorkArea));
    // The scale is the one that the framework draws the screen at.
    EXPECT_DOUBLE_EQ(primary.Scale, QGuiApplication::primaryScreen()->devicePixelRatio());

    EXPECT_TRUE(primary.Bounds.Contains(Desktop::CursorPosition()) ||
                std::ranges::any_of(
                    monitors, [](const auto& m) { return m.Bounds.Contains(Desktop::CursorPosition()); }));
}

TEST(Desktop, FindsTheScreenOfAMonitorByNameElseByItsTopLeft)
{
    // A primary at 100 % and a 150 % monitor to its right: the framework keeps the second's top-left in pixels
    // (1920, 0) and gives its size in its own units (1920 x 1440 for 2880 x 2160 pixels).
    const std::vector<Desktop::ScreenPlace> screens = {
        {"\\\\.\\DISPLAY1", QRect(0, 0, 1920, 1080), 1.0},
        {"\\\\.\\DISPLAY2", QRect(1920, 0, 1920, 1440), 1.5},
        {"", QRect(2000, 100, 800, 600), 2.0}, // its top-left scaled is (4000, 200)
    };
    const struct {
        const char* Case;
        QString Name;
        PixelRect Bounds;
        std::optional<std::size_t> Screen;
    } cases[] = {
        {"by name, in any case", "\\\\.\\display2", {0, 0, 1, 1}, 1},
        {"scaled, by its top-left in pixels", "HDMI-1", {1920, 0, 4800, 2160}, 1},
        {"the primary", "", {0, 0, 1920, 1080}, 0},
        {"by its top-left scaled", "", {4000, 200, 5600, 1400}, 2},
        {"none", "HDMI-2", {5000, 0, 6000, 800}, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(Desktop::ScreenIndexOf(screens, each.Name, each.Bounds), each.Screen) << each.Case;
    // And the framework's own screens: the primary monitor is shown by the primary screen.
    const auto monitors = Desktop::Monitors();
    const auto primary = std::ranges::find_if(monitors, &Desktop::Monitor::IsPrimary);
    ASSERT_NE(primary, monitors.end());
    EXPECT_EQ(Desktop::ScreenOf(primary->DeviceName, primary->Bounds), QGuiApplication::primaryScreen());
}

TEST(Desktop, AnswersForNoWindowWithEmptyValues)
{
    EXPECT_EQ(Desktop::WindowRect(0), PixelRect{});
    EXPECT_EQ(Desktop::ClassName(0), QString());
    EXPECT_FALSE(Desktop::CanTakeForeground(0));
    EXPECT_FALSE(Desktop::IsWindowVisible(0));
    EXPECT_FALSE(Desktop::RestoreAndFocus(0));
    EXPECT_FALSE(Desktop::IsKeyDown(Desktop::Key::Escape));
    EXPECT_FALSE(Desktop::IsMouseButtonDown());
}

TEST(Desktop, CountsAFullScreenApplicationOnlyWhenTheSystemSaysOneRuns)
{
    using Desktop::UserState;
    const struct {
        std::optional<UserState> state;
        bool covers;
        bool fullscreen;
    } cases[] = {
        // A borderless window over its monitor while notifications are shown is an ordinary window.
        {UserState::AcceptsNotifications, true, false},
        {UserState::Busy, true, true},
        {UserState::Busy, false, false},
        {UserState::Presentation, true, true},
        // A full-screen Direct3D game may use a window smaller than its monitor.
        {UserState::RunningDirect3D, false, true},
        {UserState::QuietTime, true, false},
        {std::nullopt, true, false},
    };
    for (const auto& [state, covers, fullscreen] : cases)
        EXPECT_EQ(Desktop::IsFullscreenApplication(state, covers), fullscreen)
            << (state ? int(*state) : 0) << " " << covers;
}

} // namespace
} // namespace VorleQuib
