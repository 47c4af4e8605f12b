// The program's manager, whose windows are the overlay windows of the displays.

#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Platform/Displays/DisplayWatcher.h"

namespace VorleQuib {

OverlayManager::OverlayManager(SettingsStore& store, std::function<void()> openSettings,
                               std::function<void()> quit)
    : OverlayManager(
          store,
          [&store, openSettings, quit](const Desktop::Monitor& display) {
              return std::make_unique<VorleWindow>(display, store, openSettings, quit);
          },
          DesktopServices{}, DisplayWatcher::Create())
{
}

} // namespace VorleQuib
