/*
 * Drives the to-do window through its controller: saving a sheet over newer changes, choosing the
 * tab and day to show, and naming days for a locale. The controller keeps one window, so a pointer
 * taken after the first Show() stays good for later calls in the same test. The sheet and the form
 * are worked by the accessible names of their controls, while changes by other views are made
 * straight on the store.
 */
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Todos/TodoWindow.h"
#include "VorleQuib.App/Features/Todos/TodoWindowController.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Empties the shared tables before each test and removes the controller's window after it, so no
// test finds rows or an open sheet from another.
struct WindowFixture {
    WindowFixture()
    {
        static const int fonts = Fonts::LoadFolder(AppPaths::Program("Assets/Fonts"));
        EXPECT_GT(fonts, 0);
        ProductivityServices::Initialize(*Store);
        ProductivityServices::Database().Execute("DELETE FROM todo_items;");
        ProductivityServices::Database().Execute("DELETE FROM todo_completion_events;");
    }
    // This body runs before the members are destroyed, so the window goes while the settings store
    // still exists. The pointer is null when a test opened no window.
    ~WindowFixture()
    {
        if (TodoWindow* window = TodoWindowController::Window())
            delete window;
    }

    // Asks the controller for the window on each call, and reports a missing window in the same
    // way as a missing element.
    Element& Named(const QString& name)
    {
        TodoWindow* window = TodoWindowController::Window();
        Element* found = window ? ProductivityUI::FindDescendant(*window->Content(), name) : nullptr;
        if (!found)
            throw std::runtime_error("nothing named " + name.toStdString());
        return *found;
    }
    void Tap(const QString& name)
    {
        TapArgs args;
        Named(name).Tapped.Raise(args);
        RunPendingEvents();
    }
    // Counts the rows in the table itself, because a to-do's completed flag can't show whether one
    // completion was recorded twice.
    int Events()
    {
        DbCommand count =
            ProductivityServices::Database().Command("SELECT COUNT(*) FROM todo_completion_events;");
        // COUNT(*) gives one row even for an empty table, so a single step is enough and the
        // result is then 0.
        count.Next();
        return int(count.Integer(0));
    }

    TodoStore& Todos() { return ProductivityServices::Todos(); }
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
};

} // namespace

TEST(TodoWindow, SavesTheSheetOverWhatOtherViewsChangedMeanwhile)
{
    WindowFixture f;
    const QDate today = f.Todos().Today();
    TodoItem first = *f.Todos().Add("First", {}, today, 25);
    TodoItem second = *f.Todos().Add("Second", {}, today, 25);

    TodoWindowController::Show(second.Id, false);
    TodoWindow* window = TodoWindowController::Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Sheet()) << "opened on the to-do's sheet";

    // The widget reorders and completes the to-do while its sheet is open.
    std::vector<TodoItem> list{first, second};
    // Moves the second to-do to the front while the open sheet still holds the old order.
    f.Todos().Move(list, 1, 0);
    // Read afresh, because the move changed what is stored and the copy from before it is out of
    // date.
    TodoItem shown = *f.Todos().Find(second.Id);
    f.Todos().SetCompleted(shown, true);

    // Each switch of the sheet is named after its line.
    f.Tap("Priority");
    f.Tap("Save");
    EXPECT_FALSE(window->Sheet());
    const TodoItem saved = *f.Todos().Find(second.Id);
    EXPECT_EQ(saved.SortOrder, 1024) << "the new order stays";
    EXPECT_TRUE(saved.IsPriority);
    // The completion switch was left as it opened: the widget's completion stays, counted once.
    EXPECT_TRUE(saved.IsCompleted);
    EXPECT_EQ(f.Events(), 1);

    // Switched off in the sheet, it is opened again and its completion goes with it; a later one counts once.
    TodoWindowController::Show(second.Id, false);
    ASSERT_TRUE(window->Sheet());
    // The sheet opened on a completed to-do, so this tap switches the completion off.
    f.Tap("Completed");
    f.Tap("Save");
    EXPECT_FALSE(f.Todos().Find(second.Id)->IsCompleted);
    EXPECT_EQ(f.Events(), 0);
    TodoItem again = *f.Todos().Find(second.Id);
    f.Todos().SetCompleted(again, true);
    EXPECT_EQ(f.Events(), 1) << "a later completion counts once";

    // Deleted meanwhile: saving writes nothing back.
    TodoWindowController::Show(first.Id, false);
    ASSERT_TRUE(window->Sheet());
    // The sheet stays open on a to-do that no longer exists, so a save that wrote the whole to-do
    // would bring it back.
    TodoItem gone = *f.Todos().Find(first.Id);
    f.Todos().Delete(gone);
    f.Tap("Save");
    EXPECT_FALSE(f.Todos().Find(first.Id));
    EXPECT_EQ(f.Todos().All().size(), 1u);
}

TEST(TodoWindow, NavigatesToTheTabOfWhatItShows)
{
    WindowFixture f;
    f.Todos().Add("Someday", {}, std::nullopt, 25);
    TodoWindowController::Show(std::nullopt, false);
    TodoWindow* window = TodoWindowController::Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->CurrentTab(), TodoWindow::Tab::Unscheduled) << "every to-do lacks a day";
    EXPECT_EQ(window->Items().size(), 1u);
    EXPECT_EQ(window->Subtitle(), "1 open · 0 done");

    // Forty days is longer than any month, so the day always lies outside the current month and
    // the calendar has to turn.
    const QDate later = f.Todos().Today().addDays(40);
    const TodoItem dated = *f.Todos().Add("Later", {}, later, 25);
    TodoWindowController::Show(dated.Id, false);
    EXPECT_EQ(window->CurrentTab(), TodoWindow::Tab::Day);
    EXPECT_EQ(window->SelectedDay(), later);
    EXPECT_EQ(window->ShownMonth(), QDate(later.year(), later.month(), 1));

    // A new id belongs to no to-do, so there is no sheet to open; the second argument is what asks
    // for the add form.
    TodoWindowController::Show(Guid::createUuid(), true);
    EXPECT_TRUE(window->IsAddFormOpen()) << "an unknown to-do opens the add form when asked";
    window->TitleBox().SetText("   ");
    f.Tap("Add");
    EXPECT_TRUE(window->IsAddFormOpen()) << "a blank title adds nothing and keeps the form";
    // The delay is kept within bounds: 50 is raised to 100 and 1200 is cut to 900.
    EXPECT_EQ(TodoWindowController::DelayMilliseconds(50), 100);
    EXPECT_EQ(TodoWindowController::DelayMilliseconds(1200), 900);
}

TEST(TodoWindow, NamesADayInTheLocalesOwnOrderOfDayAndMonth)
{
    WindowFixture f;
    TodoWindowController::Show(std::nullopt, false);
    TodoWindow* window = TodoWindowController::Window();
    ASSERT_TRUE(window);
    // A default-built QLocale is a copy of the current default, kept so that the change below
    // doesn't reach later tests.
    const QLocale before;
    // Three days ahead gets a month and day; today would be named by a word, as the last check
    // shows.
    const QDate day = f.Todos().Today().addDays(3);
    // For the fourth of May the patterns give "May 4", "4. Mai" and "5月4日".
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        QString pattern;
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, "MMMM d"},
        {QLocale::German, QLocale::Germany, "d. MMMM"},
        {QLocale::Japanese, QLocale::Japan, "M月d日"},
    };
    for (const auto& [language, territory, pattern] : cases) {
        const QLocale locale(language, territory);
        // The label follows the default locale at the time of the call, so the window needn't be
        // opened again for each case.
        QLocale::setDefault(locale);
        EXPECT_EQ(window->DayLabel(day), locale.toString(day, pattern)) << pattern.toStdString();
    }
    QLocale::setDefault(before);
    EXPECT_EQ(window->DayLabel(f.Todos().Today()), "Today");
}
