// The note of the notes widget as a user meets it: typed, the program quit within the second, and there again
// at the next start.

#include "support/Journey.h"
#include "support/PanelJourney.h"

#include <QDir>

using namespace VorleQuib;

TEST(Notes, ATypedNoteOutlivesAQuitWithinTheSecond)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "under Wine the panel closes when a text box takes the foreground (docs/platforms.md)";
    QTemporaryDir home;
    {
        Journey journey({.DataHome = home.path()});
        Testing::OpenPanelUntil(journey, "Note");
        journey.Click("Note");
        journey.Type("Call the plumber");
        const QImage typed = journey.Screenshot("typed");
        // Quit at once, from the pill's menu: the save still waiting for its second is done as the program
        // stops.
        journey.RightClick(QPoint(typed.width() / 2, 4));
        journey.Click("Quit VorleQuib");
        EXPECT_EQ(journey.WaitForExit(10s), 0);
    }
    Journey again({.DataHome = home.path()});
    Testing::OpenPanelUntil(again, "Note");
    EXPECT_TRUE(again.WaitFor([&] { return again.Get("Note").Value == "Call the plumber"; }))
        << again.Get("Note").Value.toStdString();
    again.Screenshot("after-restart");
}
