#include "VorleQuib.Platform/Process/ProcessEnd.h"

#include <cstdio>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace VorleQuib::ProcessEnd {

void Prepare() {}

void Now(int status)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check that the exit would have run; it ends the process itself when it finds a leak.
    __lsan_do_leak_check();
#endif
    // Objects with static lifetime and the libraries' tidying at exit are skipped. Qt Multimedia's sound device
    // engine, which its own static object destroys then, disconnects from the sound server without its main
    // loop's lock while that loop's thread still runs, and libpulse now and then aborts on that thread
    // ("Assertion 'm->io_events_please_scan == 0' failed"). What must be kept has been written.
    _exit(status);
}

} // namespace VorleQuib::ProcessEnd
