// The widget panel on the throw-away desktop, driven by real input over the stage's stand-in widgets: the row
// of a new installation with its dividers; editing it in place over the gallery (a screen reader's press of a
// card and of a badge, search, dragging a card in, reordering, dragging a widget out, removing with the badge,
// switching a look, Escape); a row too wide for the display; and the settings page, whose changes the overlay
// follows.

#include "support/Journey.h"

#include <QFile>

#include <atomic>
#include <thread>

using namespace VorleQuib;

namespace {

struct Stage {
    explicit Stage(QStringList arguments = {}, QString dataHome = {})
        : journey({.Program = Journey::TestProgram("QuibStage"),
                   .Arguments = std::move(arguments),
                   .DataHome = std::move(dataHome)})
    {
        if (!journey.WaitForLog("island loaded "))
            throw std::runtime_error("the overlay's content never loaded");
        const QImage start = journey.Screenshot("start");
        width = start.width();
        height = start.height();
    }

    QPoint TopCentre(int y) const { return {width / 2, y}; }

    /// Clicks the closed shape, coming from beside it: under Wine a window is not told of a pointer that jumps
    /// in.
    void Open(const QString& shown = "StandInMedia")
    {
        journey.MoveTo(TopCentre(4) + QPoint(-2, 0));
        journey.Click(TopCentre(4));
        if (!journey.Find(shown)) {
            journey.Screenshot("not-open");
            throw std::runtime_error(("the panel did not show " + shown + "\n" + Log()).toStdString());
        }
    }

    /// Scrolls the settings page until the element lies on the screen.
    void ScrollTo(const QString& name, QPoint over)
    {
        for (int turn = 0; turn < 20 && journey.Get(name).Bounds.bottom() > height - 8; ++turn)
            journey.Scroll(over, 3);
    }

    /// Waits until the element has stopped moving, then gives its bounds.
    QRect Settled(const QString& name)
    {
        QRect bounds = journey.Get(name).Bounds;
        for (int look = 0; look < 20; ++look) {
            QRect again;
            journey.WaitFor([&] { return (again = journey.Get(name).Bounds) != bounds; }, 300ms);
            if (again == bounds)
                break;
            bounds = again;
        }
        return bounds;
    }

    void ClickSettled(const QString& name)
    {
        const QPoint centre = Settled(name).center();
        journey.MoveTo(centre + QPoint(-2, 0));
        journey.Click(centre);
    }

    /// The edit entry of the overlay's menu, from a right click on the open panel.
    void BeginEditing()
    {
        // The menu is the system's kind, outside the element tree, and opens at the pointer over the green
        // Pulse card: it is found by its dark rows there, and the widget panel's entry comes first.
        const QPoint at = Settled("StandInPulse").center() - QPoint(40, 30);
        std::optional<int> top;
        const auto menuShown = [&] {
            const QImage picture = journey.Screenshot("menu");
            top.reset();
            for (int y = at.y() + 1; y < at.y() + 40 && !top; ++y)
                if (picture.pixelColor(at.x() + 60, y).lightness() < 60)
                    top = y;
            return top.has_value();
        };
        journey.RightClick(at);
        if (!journey.WaitFor(menuShown, 10s))
            throw std::runtime_error("the overlay's menu did not open");
        journey.Click(QPoint(at.x() + 60, *top + 19));
        ASSERT_TRUE(journey.WaitForLog("quib editor: shown with ")) << Log();
        Settled("Search widgets");
    }

    QString Settings() const
    {
        QFile file(journey.DataFolder() + "/settings.json");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    /// The stored row, as its names stand in the file.
    QString Row() const
    {
        const QString text = Settings();
        const qsizetype start = text.indexOf("\"enabledWidgets\"");
        if (start < 0)
            return {};
        const qsizetype open = text.indexOf('[', start);
        const qsizetype close = text.indexOf(']', open);
        QString row = text.mid(open + 1, close - open - 1);
        return row.remove(' ').remove('\r').remove('\n').remove('"');
    }

    bool WaitForRow(const QString& row)
    {
        return journey.WaitFor([&] { return Row() == row; });
    }

    /// The rows the file came to hold, in order, from before `act` until it held `last` (none while it holds
    /// no row of its own): a row that stands for less than the journey's usual look-ups is caught too.
    QStringList RowsUntil(const QString& last, const std::function<void()>& act)
    {
        QStringList rows;
        const auto note = [&] {
            if (const QString row = Row(); !row.isEmpty() && (rows.isEmpty() || rows.back() != row))
                rows.push_back(row);
        };
        note();
        std::atomic<bool> done = false;
        std::thread watcher([&] {
            while (!done && (rows.isEmpty() || rows.back() != last)) {
                note();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        act();
        journey.WaitFor([&] { return Row() == last; });
        done = true;
        watcher.join();
        note();
        return rows;
    }

    QString Log() const { return journey.Log().join('\n'); }

    Journey journey;
    int width = 0;
    int height = 0;
};

TEST(QuibJourneys, TheRowOfANewInstallationIsEditedOverTheGallery)
{
    Stage stage;
    stage.Open();
    for (const QString name : {"StandInMedia", "StandInPulse", "StandInTimer", "StandInTodoList"})
        EXPECT_TRUE(stage.journey.Find(name)) << name.toStdString();
    const QRect media = stage.Settled("StandInMedia");
    const QRect pulse = stage.Settled("StandInPulse");
    EXPECT_LT(media.right(), pulse.left()) << "the row keeps its order";
    // Widgets are 24 DIP apart, with the divider in the middle of the gap.
    EXPECT_NEAR(pulse.left() - media.right(), 24, 3);
    EXPECT_TRUE(stage.journey.WaitForLog("stand-in Media shown")) << "the widgets were not told they show";
    stage.journey.Screenshot("row");

    // The gallery rises under the panel with a card for every stand-in, and previews that come alive.
    stage.BeginEditing();
    for (const QString card :
         {"Add the Volume widget", "Add the Weather widget", "Add the Notes widget", "Media widget, in use"})
        EXPECT_TRUE(stage.journey.Find(card)) << card.toStdString();
    EXPECT_FALSE(stage.journey.Find("Add the Calendar widget", 1s)) << "a widget nobody registered is offered";
    ASSERT_TRUE(stage.journey.WaitForLog("previews built in")) << stage.Log();
    EXPECT_TRUE(stage.journey.Find("Timer widget"));
    stage.journey.Screenshot("gallery");

    // A screen reader's press of a card adds its widget at the end of the row, once, as a click does; the press
    // of its cell's remove badge takes it out again.
    stage.Settled("Add the Notes widget");
    stage.journey.Press("Add the Notes widget");
    EXPECT_TRUE(stage.WaitForRow("media,pulse,timer,todoList,notes")) << stage.Row().toStdString();
    ASSERT_TRUE(stage.journey.WaitForLog("quib editor: Notes card clicked, added")) << stage.Log();
    stage.journey.MoveTo(stage.Settled("Notes widget").center());
    stage.journey.Screenshot("notes-pressed-in");
    stage.journey.Press("Remove the Notes widget");
    EXPECT_TRUE(stage.WaitForRow("media,pulse,timer,todoList")) << stage.Row().toStdString();
    EXPECT_TRUE(stage.journey.Find("Add the Notes widget")) << "the card did not come back";
    EXPECT_EQ(stage.journey.Log().filter("quib editor: Notes card").size(), 1) << stage.Log();

    // Searching narrows the list; the Volume card dragged between Pulse and Timer opens a slot there.
    stage.journey.Click(stage.journey.Get("Search widgets").Centre());
    stage.journey.Type("vol");
    EXPECT_TRUE(stage.journey.WaitUntilGone("Add the Weather widget")) << "the search did not narrow the list";
    const QPoint card = stage.Settled("Add the Volume widget").center();
    const QRect timer = stage.Settled("Timer widget");
    stage.journey.Drag(card, {timer.left() + 6, timer.center().y()}, 16);
    ASSERT_TRUE(stage.journey.WaitForLog("quib editor: Volume card dropped at 2, added")) << stage.Log();
    EXPECT_TRUE(stage.WaitForRow("media,pulse,volume,timer,todoList")) << stage.Row().toStdString();
    EXPECT_TRUE(stage.journey.Find("Volume widget"));
    stage.journey.Screenshot("volume-added");

    // Its other look, chosen on its card, reaches the preview and the row.
    stage.ClickSettled("dial style for the Volume widget");
    EXPECT_TRUE(
        stage.journey.WaitFor([&] { return stage.Settings().contains("\"standInVolumeLook\": \"dial\""); }));
    EXPECT_TRUE(stage.journey.Find("dial")) << "the new look was not drawn";
    stage.journey.Screenshot("look-switched");

    // A widget dragged past the end moves there; one dragged out of the row goes.
    const QRect mediaCell = stage.Settled("Media widget");
    const QRect todoCell = stage.Settled("To-Do widget");
    stage.journey.Drag(mediaCell.center(), {todoCell.right() + 4, todoCell.center().y()}, 16);
    ASSERT_TRUE(stage.journey.WaitForLog("quib editor: Media dragged to 4")) << stage.Log();
    EXPECT_TRUE(stage.WaitForRow("pulse,volume,timer,todoList,media")) << stage.Row().toStdString();
    const QRect pulseCell = stage.Settled("Pulse widget");
    stage.journey.Drag(pulseCell.center(), {pulseCell.center().x(), pulseCell.bottom() + 260}, 16);
    ASSERT_TRUE(stage.journey.WaitForLog("quib editor: Pulse dragged out of the row")) << stage.Log();
    EXPECT_TRUE(stage.WaitForRow("volume,timer,todoList,media")) << stage.Row().toStdString();
    EXPECT_TRUE(stage.journey.WaitUntilGone("Pulse widget")) << "the editor kept the removed widget";
    stage.Settled("Volume widget");
    stage.journey.Screenshot("reordered");

    // Escape ends editing and gives the window back its band.
    stage.journey.MoveTo(stage.Settled("Search widgets").center());
    stage.journey.Keys("Escape");
    EXPECT_TRUE(stage.journey.WaitForLog("quib editor: end: backdrop parked")) << stage.Log();
    EXPECT_TRUE(stage.journey.WaitForLog("backdrop removed"));
    stage.journey.Screenshot("ended");

    // The row survives a restart.
    const QString home = stage.journey.DataHome();
    stage.journey.End();
    Stage again({}, home);
    // The log of the first run is there until the second one starts its own.
    ASSERT_TRUE(again.journey.WaitFor([&] {
        const QStringList log = again.journey.Log();
        return log.filter("quib editor: end:").isEmpty() && !log.filter("island loaded ").isEmpty();
    }));
    again.Open("StandInVolume");
    EXPECT_TRUE(again.journey.Find("StandInMedia")) << again.Log();
    EXPECT_FALSE(again.journey.Find("StandInPulse", 1s));
    again.journey.Screenshot("after-restart");
}

TEST(QuibJourneys, RemovingAllButMediaLeavesItsPlayer)
{
    Stage stage;
    stage.Open();
    stage.BeginEditing();
    // Two badges tapped while the first widget still fades out: the second removal is written at once and
    // rebuilds the editor, and the first still holds when its fade is over.
    stage.journey.MoveTo(stage.Settled("Pulse widget").center());
    const QPoint pulse = stage.journey.Get("Remove the Pulse widget").Centre();
    const QPoint timer = stage.journey.Get("Remove the Timer widget").Centre();
    const QStringList rows = stage.RowsUntil("media,todoList", [&] {
        stage.journey.ClickInTurn({pulse, timer});
    });
    EXPECT_EQ(rows, (QStringList{"media,pulse,todoList", "media,todoList"}))
        << "the second tap did not come within the first one's fade, or a removal was lost";
    EXPECT_TRUE(stage.journey.WaitUntilGone("Pulse widget"));
    EXPECT_TRUE(stage.journey.WaitUntilGone("Timer widget"));
    // And one more on its own.
    stage.journey.MoveTo(stage.Settled("To-Do widget").center());
    stage.journey.Click(stage.journey.Get("Remove the To-Do widget").Centre());
    EXPECT_TRUE(stage.WaitForRow("media")) << stage.Row().toStdString();
    EXPECT_TRUE(stage.journey.WaitUntilGone("To-Do widget"));
    stage.ClickSettled("Done editing widgets");
    EXPECT_TRUE(stage.journey.WaitForLog("quib editor: end: backdrop parked")) << stage.Log();
    // The pointer left the panel at the done button, so it closed; opened again it shows the player.
    stage.journey.MoveTo({stage.width / 2, 700});
    stage.Open("StandInMediaPlayer");
    stage.journey.Screenshot("player");
}

TEST(QuibJourneys, ARowTooWideForTheDisplayHidesItsTail)
{
    Stage stage({"--wide"});
    stage.Open();
    EXPECT_TRUE(stage.journey.WaitForLog("quib: 1 widget(s) do not fit a ")) << stage.Log();
    EXPECT_FALSE(stage.journey.Find("StandInTodoList", 1s)) << "the widget that does not fit is shown";
    stage.BeginEditing();
    EXPECT_TRUE(stage.journey.Find("To-Do widget")) << "the editor leaves out a hidden widget";
    EXPECT_TRUE(stage.journey.Find("Not shown on this display: To-Do"));
    EXPECT_TRUE(stage.journey.Find("No room"));
    stage.journey.Screenshot("too-wide");
    // A card without room takes no click.
    stage.ClickSettled("Weather widget, no room");
    EXPECT_FALSE(stage.journey.WaitForLog("Weather card", 2s));
    EXPECT_EQ(stage.Row(), QString());
}

TEST(QuibJourneys, TheSettingsPageEditsTheRowThatTheOverlayShows)
{
    Stage stage({"--settings"});
    // Media's chip dragged until its middle lies on Timer's right end goes after Timer.
    const QRect media = stage.Settled("Media widget");
    const QRect pulse = stage.Settled("Pulse widget");
    const QRect timer = stage.Settled("Timer widget");
    stage.journey.Drag(media.center(), {media.left() + timer.right() - pulse.left() + 8, media.center().y()},
                       16);
    EXPECT_TRUE(stage.WaitForRow("pulse,timer,media,todoList")) << stage.Row().toStdString();
    stage.ClickSettled("Pulse widget");
    EXPECT_TRUE(stage.journey.Find("Processor, memory and network at a glance."))
        << "the options did not follow";
    stage.journey.Screenshot("settings-reordered");

    stage.ScrollTo("Add the Weather widget", pulse.center());
    stage.ClickSettled("Add the Weather widget");
    EXPECT_TRUE(stage.WaitForRow("pulse,timer,media,todoList,weather")) << stage.Row().toStdString();
    stage.Open();
    const QRect weather = stage.Settled("StandInWeather");
    EXPECT_GT(weather.left(), stage.Settled("StandInMedia").right()) << "the overlay did not follow";
    stage.journey.Screenshot("overlay-follows");

    stage.ClickSettled("Restore Defaults");
    stage.journey.Click("Restore");
    EXPECT_TRUE(stage.WaitForRow("media,pulse,timer,todoList")) << stage.Row().toStdString();
    stage.journey.Screenshot("restored");
}

} // namespace
