// The to-dos as a user meets them in the program: typed into the empty widget, reordered, renamed, kept over a
// restart; opened in their window and edited on the detail sheet; completed with the activity grid showing; and
// a damaged database set aside at start.

#include "support/Journey.h"
#include "support/PanelJourney.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

using namespace VorleQuib;

namespace {

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// The program's data folder inside `home`, as the program on this system finds it.
QString DataFolderIn(const QString& home)
{
    return Journey::UnderWine() ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" +
                                      qEnvironmentVariable("USER") + "/AppData/Local/VorleQuib"
                                : home + "/VorleQuib";
}

/// A data home that outlives one run of the program, with settings and files written before it starts.
class Data {
public:
    explicit Data(const QByteArray& settings = {})
    {
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        if (!settings.isEmpty())
            Write("settings.json", settings);
    }
    QString Home() const { return home_.path(); }
    QString Folder() const { return DataFolderIn(home_.path()); }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Folder() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir home_;
};

/// Opens the panel and waits for the to-do widget.
void OpenPanel(Journey& journey, const QString& shown = "Add a to-do")
{
    Testing::OpenPanelUntil(journey, shown);
}

/// The control of a line of the detail sheet: it carries its caption's name and stands to the right of it.
AccessibleElement ControlNamed(Journey& journey, const QString& name)
{
    std::optional<AccessibleElement> found;
    for (const AccessibleElement& element : journey.Elements()) {
        if (element.Name == name && element.Role != "label" &&
            (!found || element.Bounds.left() > found->Bounds.left()))
            found = element;
    }
    return found.value_or(AccessibleElement{});
}

/// An element named by the day in the program's long form, which holds its number, month and year whatever
/// their order: a day of the window's month (a button), or the date the sheet's picker shows (a label).
std::optional<AccessibleElement> DayNamed(Journey& journey, QDate day, const QString& role)
{
    const QString month = QLocale(QLocale::English).monthName(day.month());
    const QRegularExpression number(QStringLiteral("\\b%1\\b").arg(day.day()));
    for (const AccessibleElement& element : journey.Elements()) {
        if (element.Role == role && element.Name.contains(month) &&
            element.Name.contains(QString::number(day.year())) && element.Name.contains(number))
            return element;
    }
    return std::nullopt;
}

} // namespace

TEST(Todos, TypedIntoTheEmptyWidgetReorderedRenamedAndKept)
{
    Data data;
    {
        Journey journey({.DataHome = data.Home()});
        OpenPanel(journey);
        EXPECT_TRUE(journey.Find("No to-dos yet"));
        journey.Screenshot("empty-widget");
        journey.Click("Add a to-do");
        ASSERT_TRUE(journey.Find("New to-do")) << LogOf(journey);
        for (const char* title : {"Buy milk", "Call the bank", "Water plants"}) {
            journey.Type(title);
            journey.Keys("Return");
            if (!journey.Find(title)) {
                journey.Screenshot("not-added");
                FAIL() << title << "\n" << LogOf(journey);
            }
        }
        journey.Screenshot("three-typed");
        journey.Keys("Escape");

        // The last row's handle, dragged above the first row.
        std::vector<AccessibleElement> handles;
        for (const AccessibleElement& element : journey.Elements()) {
            if (element.Name == "Drag to reorder")
                handles.push_back(element);
        }
        ASSERT_EQ(handles.size(), 3u) << LogOf(journey);
        std::sort(handles.begin(), handles.end(),
                  [](const auto& a, const auto& b) { return a.Bounds.top() < b.Bounds.top(); });
        journey.MoveTo(handles.back().Centre());
        journey.Drag(handles.back().Centre(), handles.front().Centre() - QPoint(0, 12));
        ASSERT_TRUE(journey.WaitFor([&] {
            return journey.Get("Water plants").Bounds.top() < journey.Get("Buy milk").Bounds.top();
        })) << LogOf(journey);

        journey.DoubleClick("Buy milk");
        ASSERT_TRUE(journey.Find("To-do title")) << LogOf(journey);
        journey.Keys("ctrl+a");
        journey.Type("Buy oat milk");
        journey.Keys("Return");
        ASSERT_TRUE(journey.Find("Buy oat milk")) << LogOf(journey);
        journey.Screenshot("reordered-renamed");
        EXPECT_FALSE(journey.Find("Unscheduled", 2s)) << "a double click renames and opens no window";
    }
    Journey again({.DataHome = data.Home()});
    OpenPanel(again, "Buy oat milk");
    const int water = again.Get("Water plants").Bounds.top();
    EXPECT_LT(water, again.Get("Buy oat milk").Bounds.top());
    EXPECT_LT(again.Get("Buy oat milk").Bounds.top(), again.Get("Call the bank").Bounds.top());
    again.Screenshot("after-restart");
}

TEST(Todos, ATitleOpensTheWindowOnItsSheetWhereNotesPriorityAndAnotherDayMoveIt)
{
    Data data;
    Journey journey({.DataHome = data.Home()});
    OpenPanel(journey);
    journey.Click("Add a to-do");
    ASSERT_TRUE(journey.Find("New to-do")) << LogOf(journey);
    journey.Type("Plan the trip");
    journey.Keys("Return");
    ASSERT_TRUE(journey.Find("Plan the trip")) << LogOf(journey);
    journey.Keys("Escape");
    journey.Click("Plan the trip");
    // The single click opens the window once the double-click time has passed, on the to-do's sheet.
    ASSERT_TRUE(journey.Find("Save")) << LogOf(journey);
    EXPECT_TRUE(journey.Find("Unscheduled"));
    journey.Screenshot("detail-sheet");
    journey.Click("Notes (optional)");
    journey.Type("Book the train");
    journey.Click(ControlNamed(journey, "Priority").Centre());

    // Added in the widget, the to-do is today's: the picker shows today and opens its calendar there; the arrow
    // keys walk two days on and Return picks that day.
    const QDate today = QDate::currentDate(), day = today.addDays(2);
    ASSERT_TRUE(journey.WaitFor([&] { return bool(DayNamed(journey, today, "label")); })) << LogOf(journey);
    journey.Click(ControlNamed(journey, "Date").Centre());
    journey.Find(today.toString("MMMM"), 10s); // the calendar's month
    journey.Screenshot("date-picker");
    journey.Keys("Right Right Return");
    ASSERT_TRUE(journey.WaitFor([&] { return bool(DayNamed(journey, day, "label")); })) << LogOf(journey);
    journey.Screenshot("sheet-filled");
    journey.Click("Save");
    ASSERT_TRUE(journey.WaitUntilGone("Save")) << LogOf(journey);
    // On another day, the to-do leaves today's list and the widget.
    ASSERT_TRUE(journey.WaitUntilGone("Plan the trip")) << LogOf(journey);

    // Under its day in the window's month, with its notes.
    if (day.month() != today.month())
        journey.Click("Next month");
    ASSERT_TRUE(journey.WaitFor([&] { return bool(DayNamed(journey, day, "push button")); })) << LogOf(journey);
    journey.Click(DayNamed(journey, day, "push button")->Centre());
    ASSERT_TRUE(journey.Find("Plan the trip")) << LogOf(journey);
    EXPECT_TRUE(journey.Find("Book the train"));
    journey.Screenshot("under-its-day");

    // The sheet opened again holds what was saved.
    journey.Click("Plan the trip");
    ASSERT_TRUE(journey.Find("Save")) << LogOf(journey);
    EXPECT_TRUE(DayNamed(journey, day, "label"));
    EXPECT_EQ(journey.Get("Notes (optional)").Value, "Book the train");
    // The switches' state reaches only Windows' list of elements.
    if (Journey::UnderWine()) {
        EXPECT_EQ(ControlNamed(journey, "Priority").Value, "on");
    }
    journey.Screenshot("sheet-again");
}

TEST(Todos, TwoCompletionsTintTodaysActivityCellAndOutliveClearingThem)
{
    Data data(R"({"todoListWidgetSettings": {"showActivity": true}})");
    Journey journey({.DataHome = data.Home()});
    OpenPanel(journey);
    EXPECT_TRUE(journey.Find("Activity")) << LogOf(journey);
    Testing::AddToDos(journey, {"Post the letter", "Fix the bike"});
    if (testing::Test::HasFatalFailure())
        return;
    journey.Click("Complete Post the letter");
    ASSERT_TRUE(journey.Find("Reopen Post the letter")) << LogOf(journey);
    journey.Click("Complete Fix the bike");
    ASSERT_TRUE(journey.Find("Reopen Fix the bike")) << LogOf(journey);

    // Today's cell in the tint of two completions, the only cell of that colour on the screen, seen whole (as
    // many rows high as it is wide): the month fits the widget's height, its last week too.
    const auto tinted = [&](const QString& shot) {
        const QImage screen = journey.Screenshot(shot);
        QRect found;
        int count = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                if (screen.pixelColor(x, y) == QColor("#33693F")) {
                    found |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        }
        return count > 60 && found.height() >= found.width() - 1;
    };
    EXPECT_TRUE(journey.WaitFor([&] { return tinted("two-done"); }, 5s)) << "today's cell shows two";
    journey.Click("Remove the completed to-dos");
    ASSERT_TRUE(journey.WaitUntilGone("Reopen Fix the bike")) << LogOf(journey);
    EXPECT_TRUE(journey.Find("No to-dos yet"));
    EXPECT_TRUE(tinted("cleared")) << "clearing the to-dos keeps their completions";
}

TEST(Todos, ADamagedDatabaseIsSetAsideAndTheListStartsEmpty)
{
    Data data;
    data.Write("vorlequib.db", QByteArray(8192, 'x'));
    Journey journey({.DataHome = data.Home()});
    OpenPanel(journey);
    EXPECT_TRUE(
        journey.Find("The saved to-dos and notes were damaged and have been set aside; a new empty list "
                     "was started."))
        << LogOf(journey);
    EXPECT_TRUE(journey.WaitForLog("productivity: the database is damaged, setting it aside: "));
    journey.Screenshot("storage-warning");
    const QStringList aside = QDir(data.Folder()).entryList({"vorlequib.db.damaged-*"});
    ASSERT_EQ(aside.size(), 1) << QDir(data.Folder()).entryList().join(' ').toStdString();
    journey.Click("Add a to-do");
    journey.Type("Still works");
    journey.Keys("Return");
    EXPECT_TRUE(journey.Find("Still works")) << LogOf(journey);
}
