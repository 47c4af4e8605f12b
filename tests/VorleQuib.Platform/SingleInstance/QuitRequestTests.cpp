/*
 * Sends a quit request before anything listens, while a listener lives and after it is gone.
 * Send's result tells at once whether anything listened; the request itself arrives later as a
 * Requested signal, so the test waits for it.
 */
#include "VorleQuib.Platform/SingleInstance/QuitRequest.h"

#include "support/Support.h"

namespace VorleQuib {
namespace {

TEST(QuitRequest, ReachesTheListeningCopyOnlyWhileItListens)
{
    EXPECT_FALSE(QuitRequest::Send()) << "nothing listens yet";
    auto listener = QuitRequest::Listen();
    ASSERT_TRUE(listener);
    int requests = 0;
    QObject::connect(listener.get(), &QuitRequest::Requested, [&] { ++requests; });
    ASSERT_TRUE(QuitRequest::Send());
    EXPECT_TRUE(WaitUntil([&] { return requests == 1; }));
    // A second request is a second event, not one left set.
    ASSERT_TRUE(QuitRequest::Send());
    EXPECT_TRUE(WaitUntil([&] { return requests == 2; }));
    listener.reset();
    EXPECT_FALSE(QuitRequest::Send()) << "the listener is gone";
}

} // namespace
} // namespace VorleQuib
