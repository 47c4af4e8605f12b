// Asks a program's notification-area icon for its menu the way the notification area itself does: it posts the
// icon's callback message to the icon's window, as a right click (the menu key, or Shift+F10) on the icon
// would. Under Wine, whose notification area passes no click on to an icon, this is how the journeys open the
// menu.
//   TrayMenuRequest X Y      the point on the screen, in pixels, where the menu is to open
//   TrayMenuRequest balloon  a press on the icon's balloon instead
// Exits 0 once the message is posted, 1 when no program on the desktop has an icon window.

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// The callback message that Qt gives its icons, and the icon's id: the program has one icon.
constexpr UINT IconMessage = WM_APP + 101;
constexpr WORD IconId = 0;

HWND IconWindow()
{
    wchar_t name[256];
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, nullptr); window;
         window = FindWindowExW(nullptr, window, nullptr, nullptr)) {
        // Qt names the class after its version: "Qt642TrayIconMessageWindowClass".
        if (GetClassNameW(window, name, 256) && std::wcsstr(name, L"TrayIconMessageWindowClass"))
            return window;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const bool balloon = argc == 2 && std::strcmp(argv[1], "balloon") == 0;
    if (argc != 3 && !balloon)
        return 2;
    const HWND window = IconWindow();
    if (!window)
        return 1;
    if (balloon)
        return PostMessageW(window, IconMessage, 0, MAKELPARAM(NIN_BALLOONUSERCLICK, IconId)) ? 0 : 1;
    // The notification area speaks the newer form of the message: the point in wParam, the event and the icon's
    // id in lParam.
    const WPARAM at = MAKEWPARAM(std::atoi(argv[1]), std::atoi(argv[2]));
    return PostMessageW(window, IconMessage, at, MAKELPARAM(WM_CONTEXTMENU, IconId)) ? 0 : 1;
}
