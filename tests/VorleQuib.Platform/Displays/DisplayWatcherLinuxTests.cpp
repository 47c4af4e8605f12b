#include "VorleQuib.Platform/Displays/DisplayWatcher.h"
#include "VorleQuib.Platform/X11/Connection.h"

#include "support/Support.h"

#include <QProcess>

#include <xcb/xcb.h>

namespace VorleQuib {
namespace {

/// Sets a property of the root window from a client of its own, as the window manager would.
void SetRootProperty(X11::Connection& other, const char* name, std::uint32_t value)
{
    xcb_change_property(other.Native(), XCB_PROP_MODE_REPLACE, other.Root(), other.Atom(name),
                        XCB_ATOM_CARDINAL, 32, 1, &value);
    other.Flush();
}

TEST(DisplayWatcher, HearsTheWorkAreaAndTheMonitorsButNoOtherRootProperty)
{
    const auto watcher = DisplayWatcher::Create();
    int changes = 0;
    QObject::connect(watcher.get(), &DisplayWatcher::Changed, [&] { ++changes; });
    const auto other = X11::Connection::Open("");
    ASSERT_TRUE(other);

    // Events arrive in order: once the work area's change is heard, the other property's has been passed over.
    SetRootProperty(*other, "_VORLEQUIB_UNRELATED", 1);
    SetRootProperty(*other, "_NET_WORKAREA", 2);
    ASSERT_TRUE(WaitUntil([&] { return changes >= 1; }));
    RunPendingEvents();
    EXPECT_EQ(changes, 1);

    // A second monitor as a display server makes one.
    changes = 0;
    QProcess xrandr;
    xrandr.start("xrandr", {"--setmonitor", "VorleQuibTest", "640/169x480/127+0+0", "none"});
    ASSERT_TRUE(xrandr.waitForFinished(10000));
    EXPECT_TRUE(WaitUntil([&] { return changes >= 1; }));
    xrandr.start("xrandr", {"--delmonitor", "VorleQuibTest"});
    ASSERT_TRUE(xrandr.waitForFinished(10000));
}

} // namespace
} // namespace VorleQuib
