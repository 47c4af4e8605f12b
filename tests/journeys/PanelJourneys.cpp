// The program's own panel, opened by a click as a user opens it: on its own and beside the settings window, it
// stays open until the user closes it.

#include "support/Journey.h"
#include "support/PanelJourney.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// The panel shows the to-do widget of a new installation.
const QString Shown = "Add a to-do";

/// The log's closing motions of the overlay.
qsizetype ClosingMotions(const Journey& journey)
{
    qsizetype count = 0;
    for (const QString& line : journey.Log())
        count += line.contains(" to closed: ") ? 1 : 0;
    return count;
}

/// Opens the panel, then expects it still open, with no closing motion, two seconds later.
void ExpectOpenTwoSecondsAfterTheClick(Journey& journey, const QString& name)
{
    OpenPanelUntil(journey, Shown);
    const qsizetype closedBefore = ClosingMotions(journey);
    journey.Screenshot(name + "-opened");
    EXPECT_FALSE(journey.WaitUntilGone(Shown, 2s)) << "the panel closed by itself\n" << LogOf(journey);
    EXPECT_EQ(ClosingMotions(journey), closedBefore) << LogOf(journey);
    journey.Screenshot(name + "-two-seconds-later");
}

} // namespace

TEST(Panel, StaysOpenAfterTheClickOnItsOwnAndBesideTheSettingsWindow)
{
    {
        QTemporaryDir home;
        Journey journey({.DataHome = home.path()});
        ExpectOpenTwoSecondsAfterTheClick(journey, "alone");
    }
    // The settings window has the foreground, as when a page's change is tried out in the panel.
    QTemporaryDir home;
    Journey journey({.Arguments = {"--settings:Quib"}, .DataHome = home.path()});
    ASSERT_TRUE(journey.Find("VorleQuib Settings")) << LogOf(journey);
    journey.Click(journey.Get("VorleQuib Settings").Centre());
    ExpectOpenTwoSecondsAfterTheClick(journey, "beside-settings");
}

TEST(Panel, OpenedAtStartItClosesAtAClickOnTheDesktopThoughThePointerNeverCameNear)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine learns nothing of a click on the bare desktop, outside every window of its own";
    QTemporaryDir home;
    Journey journey({.Arguments = {"--open"}, .DataHome = home.path()});
    ASSERT_TRUE(journey.Find(Shown)) << LogOf(journey);
    ASSERT_TRUE(journey.WaitFor([&] { return LastMotionEndedOpen(journey); })) << LogOf(journey);
    journey.Screenshot("opened-at-start");
    // The pointer goes straight from where it rests to the desktop, never over the panel.
    journey.Click(QPoint(200, 900));
    EXPECT_TRUE(journey.WaitFor([&] { return !LastMotionEndedOpen(journey); })) << LogOf(journey);
    journey.Screenshot("after-the-click");
}
