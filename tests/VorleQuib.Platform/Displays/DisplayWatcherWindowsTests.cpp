/*
 * Sends window messages straight to the watcher's own window and counts the Changed signals that
 * follow. A setting change counts only when its first parameter names the work area, and that same
 * parameter on an unrelated message counts for nothing.
 */
#include "VorleQuib.Platform/Displays/DisplayWatcher.h"

#include "support/Support.h"

#include <windows.h>

namespace VorleQuib {
namespace {

TEST(DisplayWatcher, HearsDisplayChangesAndOnlyTheWorkAreaAmongSettingChanges)
{
    const auto watcher = DisplayWatcher::Create();
    const HWND window = reinterpret_cast<HWND>(watcher->MessageWindow());
    ASSERT_NE(window, nullptr);
    int changes = 0;
    QObject::connect(watcher.get(), &DisplayWatcher::Changed, [&] { ++changes; });

    const struct {
        UINT Message;
        WPARAM First;
        int Changes;
    } cases[] = {
        {WM_DISPLAYCHANGE, 32, 1},
        {WM_SETTINGCHANGE, SPI_SETWORKAREA, 1},
        {WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0},
        {WM_SETTINGCHANGE, 0, 0},
        {WM_SIZE, SPI_SETWORKAREA, 0},
    };
    for (const auto& [message, first, expected] : cases) {
        changes = 0;
        // Returns only after the window has handled the message, so the count can be checked
        // without waiting.
        SendMessageW(window, message, first, 0);
        EXPECT_EQ(changes, expected) << message << " " << first;
    }
}

} // namespace
} // namespace VorleQuib
