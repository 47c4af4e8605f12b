#include "VorleQuib.Platform/Hotkeys/GlobalHotkeys.h"
#include "VorleQuib.Platform/Hotkeys/Windows/HotkeyThread.h"

namespace VorleQuib {

// On Windows one thread of its own holds every registration, since RegisterHotKey ties a chord to the thread
// that registered it and delivers its presses to that thread's message queue.
std::unique_ptr<GlobalHotkeys> GlobalHotkeys::Create(PressHandler pressed)
{
    return std::make_unique<HotkeyThread>(std::move(pressed));
}

} // namespace VorleQuib
