// The note of the notes widget as a user meets it: typed, the program quit within the second, and there again
// at the next start, where the widget's options tell how long it is.

#include "support/Journey.h"
#include "support/PanelJourney.h"
#include "support/SeededData.h"

#include <QDir>

using namespace VorleQuib;

TEST(Notes, ATypedNoteOutlivesAQuitWithinTheSecond)
{
    const Testing::SeededData data(R"("quibSettings": {"enabledWidgets": ["notes", "todoList"]})");
    {
        // The settings window open beside the panel, so that its Quit is one click away once the note is typed.
        Journey journey({.Arguments = {"--settings"}, .DataHome = data.Home()});
        journey.Get("Quit VorleQuib");
        // The button, not the row's title of the same name.
        std::optional<AccessibleElement> quit;
        for (const AccessibleElement& element : journey.Elements()) {
            if (element.Name == "Quit VorleQuib" && element.Role.contains("button"))
                quit = element;
        }
        ASSERT_TRUE(quit) << "no Quit button";
        Testing::OpenPanelUntil(journey, "Note");
        journey.Click("Note");
        journey.Type("Call the plumber");
        journey.Click(quit->Centre());
        journey.Screenshot("quit-clicked");
        // The first click may only bring the settings window forward.
        if (!journey.WaitFor([&] { return !journey.IsRunning(); }, 1s))
            journey.Click(quit->Centre());
        EXPECT_EQ(journey.WaitForExit(10s), 0);
        // The save still waiting for its second was done as the program stopped.
    }
    Journey again({.Arguments = {"--settings:Quib"}, .DataHome = data.Home()});
    Testing::OpenPanelUntil(again, "Note");
    EXPECT_TRUE(again.WaitFor([&] { return again.Get("Note").Value == "Call the plumber"; }))
        << again.Get("Note").Value.toStdString();
    again.Screenshot("after-restart");

    again.Click(again.Get("Notes widget").Centre());
    EXPECT_TRUE(again.Find("16 characters")) << Testing::LogOf(again);
    EXPECT_TRUE(again.Find("Last saved"));
    again.Screenshot("notes-options");
}
