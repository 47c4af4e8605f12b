#include "VorleQuib.Platform/Process/ProcessEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

// The libraries' tidying at exit runs on objects that other threads still use (Qt Multimedia's sound device
// engine ends its connection to the sound server that way), so ending skips it: a handler registered for the
// exit, which here would change the status, must not run.
TEST(ProcessEnd, EndsWithTheStatusAndSkipsTheTidyingAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] {
#ifdef _WIN32
                TerminateProcess(GetCurrentProcess(), 9);
#else
                _exit(9);
#endif
            });
            VorleQuib::ProcessEnd::Now(5);
        },
        testing::ExitedWithCode(5), "");
}
