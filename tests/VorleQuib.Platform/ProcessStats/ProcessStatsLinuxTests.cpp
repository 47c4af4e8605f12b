/*
 * Names a short-lived thread through pthread itself, so that reading the name is tested apart from
 * NameCurrentThread.
 */
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"
#include "support/Support.h"

#include <pthread.h>

using namespace VorleQuib;

TEST(ProcessStats, ReadsTheThreadsOwnName)
{
    QString name;
    std::thread([&] {
        // These 15 characters are the most Linux accepts beside the terminating null.
        pthread_setname_np(pthread_self(), "VorleQuib hooks");
        name = ProcessStats::CurrentThreadName();
    }).join();
    EXPECT_EQ(name, "VorleQuib hooks");
}
