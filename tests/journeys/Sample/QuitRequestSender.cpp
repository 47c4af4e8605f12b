// Asks the running program to quit as another process of the user may, as the uninstaller's hook does. Under
// Wine a signal reaches Wine and not the program, so this is how a journey ends the program in order there.
// Exits 0 once asked, 1 when no copy of the program listens.

#include "VorleQuib.Platform/SingleInstance/QuitRequest.h"

int main()
{
    return VorleQuib::QuitRequest::Send() ? 0 : 1;
}
