#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Productivity/VorleHold.h"
#include "VorleQuib.App/Features/Todos/TodoActivityPanel.h"
#include "VorleQuib.App/Features/Todos/TodoQuickAdd.h"
#include "VorleQuib.App/Features/Todos/TodoWidget.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Data/ProductivitySchema.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Text/Fonts.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

// Gives a test its own settings file, host and window, on top of the database that all tests of
// the program share.
struct WidgetFixture {
    WidgetFixture(bool activity = false)
    {
        static const int fonts = Fonts::LoadFolder(AppPaths::Program("Assets/Fonts"));
        EXPECT_GT(fonts, 0);
        ProductivityServices::Initialize(*Store);
        // Rows written by an earlier test would otherwise show up in this one's lists and counts.
        ProductivityServices::Database().Execute("DELETE FROM todo_items;");
        ProductivityServices::Database().Execute("DELETE FROM todo_completion_events;");
        TodoListWidgetSettings settings;
        settings.ShowActivity = activity;
        // The widget reads this store through its context, so the flag is stored before Show()
        // builds the widget.
        Store->Set(TodoListWidgetSettings::Key, settings);
    }

    // Each call adds another widget to the same window, and the member pointer then refers to the
    // newest.
    TodoWidget& Show(double width = 250)
    {
        widget =
            &Shown.Root.Add<TodoWidget>(WidgetContext{*Store, Host, width, 100, 12, ArrayPosition::Single});
        widget->Width(width).Height(100).Align(HorizontalAlignment::Left, VerticalAlignment::Top);
        Shown.Layout();
        // Nothing else reports visibility to the widget here. The layout after it places whatever
        // the widget draws on becoming visible.
        widget->OnVisibleChanged(true);
        Shown.Layout();
        return *widget;
    }

    // Searches the whole window and throws when nothing matches, so callers can use the reference
    // without a check and a failure names what was sought.
    Element& Named(const QString& name)
    {
        Element* found = ProductivityUI::FindDescendant(Shown.Root, name);
        if (!found)
            throw std::runtime_error("nothing named " + name.toStdString());
        return *found;
    }

    // Raises the tap on the element directly, with no pointer input, then runs queued events and
    // lays out, so that the caller's next line sees the finished result.
    void Tap(Element& element)
    {
        TapArgs args;
        args.Source = &element;
        element.Tapped.Raise(args);
        RunPendingEvents();
        Shown.Layout();
    }

    TodoStore& Todos() { return ProductivityServices::Todos(); }

    // The order matters: the settings are loaded from a path in the folder, and destruction runs
    // in reverse, so the window goes before the host and the store that its widget was given.
    TempFolder Folder;
    std::unique_ptr<SettingsStore> Store = SettingsStore::Load(Folder.Path("settings.json"));
    StandInVorleHost Host;
    Window Shown{900, 300};
    TodoWidget* widget = nullptr;
};

} // namespace

TEST(TodoWidget, TypesSeveralToDosIntoTheEmptyWidgetWithoutLosingTheField)
{
    WidgetFixture f;
    TodoWidget& widget = f.Show();
    EXPECT_TRUE(ProductivityUI::FindDescendant(f.Shown.Root, "No to-dos yet") || widget.Items().empty());

    f.Tap(widget.QuickAdd().Chip());
    ASSERT_TRUE(widget.QuickAdd().IsEditing());
    EXPECT_EQ(f.Host.Holds, 1) << "the panel stays open while typing";
    ASSERT_TRUE(WaitUntil([&] { return widget.QuickAdd().Box().HasKeyboardFocus(); }));

    // The title of two blanks is cleared from the field like the others but adds nothing, so three
    // entries leave two to-dos.
    for (const QString title : {"Buy milk", "  ", "Call the bank"}) {
        f.Shown.Type(title);
        EXPECT_EQ(widget.QuickAdd().Box().Text(), title) << "the keys reach the field";
        f.Shown.Key(Qt::Key_Return);
        RunPendingEvents();
        f.Shown.Layout();
        EXPECT_TRUE(widget.QuickAdd().Box().Text().isEmpty());
        EXPECT_TRUE(widget.QuickAdd().IsEditing()) << "the field stays open after " << title;
    }
    ASSERT_EQ(widget.Items().size(), 2u);
    EXPECT_EQ(widget.Items()[0].Title, "Buy milk");
    // The quick add plans its to-dos for today; no day was typed.
    EXPECT_EQ(widget.Items()[0].ScheduledDay, f.Todos().Today());
    EXPECT_TRUE(WaitUntil([&] { return widget.QuickAdd().Box().HasKeyboardFocus(); }))
        << "moving the field from the empty state into the list keeps the keys";

    // Escape ends the editing and gives back the hold taken when the field opened, so the count
    // returns from 1 to 0.
    f.Shown.Key(Qt::Key_Escape);
    EXPECT_FALSE(widget.QuickAdd().IsEditing());
    EXPECT_EQ(f.Host.Holds, 0);
}

TEST(TodoWidget, ShowsTheStoredToDosOnceTheDatabaseIsOpenedOffTheUIThread)
{
    WidgetFixture f;
    f.Todos().Add("Stored", {}, std::nullopt, 25);
    // The stored to-do is now only in the file, so the widget can't show it until the database is
    // open again.
    ProductivityServices::CloseDatabase();

    // Built with the database closed, the widget reads nothing yet: the open runs on the pool and can only be
    // taken in on a later turn of the UI thread.
    auto* widget = new TodoWidget(WidgetContext{*f.Store, f.Host, 250, 100, 12, ArrayPosition::Single});
    f.Shown.Root.Insert(*widget);
    EXPECT_FALSE(ProductivityServices::DatabaseOpen());
    EXPECT_TRUE(widget->Items().empty());

    // A to-do added meanwhile waits for that open, and is written once.
    ASSERT_TRUE(f.Todos().Add("Typed meanwhile", {}, std::nullopt, 25));
    // Adding needs the database, so the call doesn't return before it is open; the widget's rows
    // follow on a later turn, hence the wait.
    EXPECT_TRUE(ProductivityServices::DatabaseOpen());
    ASSERT_TRUE(WaitUntil([&] { return widget->Items().size() == 2; }));
    EXPECT_EQ(widget->Items()[0].Title, "Stored");
    EXPECT_EQ(widget->Items()[1].Title, "Typed meanwhile");
    // One stored to-do and one typed make 2; a second write of the waiting one would make 3.
    EXPECT_EQ(f.Todos().All().size(), 2u);

    // Closed again and left alone, it shows the stored list once the pool has opened the file.
    ProductivityServices::CloseDatabase();
    TodoWidget& shown = f.Show();
    ASSERT_TRUE(WaitUntil([&] { return shown.Items().size() == 2; }));
    f.Shown.Layout();
    EXPECT_NO_THROW(f.Named("Typed meanwhile"));
}

TEST(TodoWidget, KeepsTheRenameTypedSoFarWhenTheRowsAreDrawnAgain)
{
    WidgetFixture f;
    TodoItem item = *f.Todos().Add("Draft", {}, std::nullopt, 25);
    TodoWidget& widget = f.Show();

    TapArgs args;
    // A double tap on the title starts the rename. It is raised directly, so the layout after it
    // is needed before the box can be looked up.
    f.Named("Draft").DoubleTapped.Raise(args);
    f.Shown.Layout();
    ASSERT_EQ(widget.RenamingId(), item.Id);
    auto* box = dynamic_cast<TextBox*>(&f.Named("To-do title"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(WaitUntil([&] { return box->HasKeyboardFocus(); }));
    box->SetText("Final dra");
    // Selects the two characters from index 3, the "al" of "Final". A selection in the middle
    // can't be mistaken for the caret position of a newly made box.
    box->Select(3, 2);

    // Another view's change redraws every row while the title is half typed.
    f.Todos().Add("Other", {}, std::nullopt, 25);
    f.Shown.Layout();
    auto* again = dynamic_cast<TextBox*>(&f.Named("To-do title"));
    ASSERT_TRUE(again);
    // A different box proves that the rows really were rebuilt, without which the checks below
    // would show little. The old pointer is only compared from here on, as its box may be gone.
    EXPECT_NE(again, box);
    EXPECT_EQ(again->Text(), "Final dra");
    EXPECT_EQ(again->SelectionStart(), 3);
    EXPECT_EQ(again->SelectionLength(), 2);
    EXPECT_TRUE(again->HasKeyboardFocus());
    EXPECT_EQ(widget.RenamingId(), item.Id) << "a rebuild is no focus loss";
    EXPECT_EQ(f.Todos().Find(item.Id)->Title, "Draft") << "nothing was committed half typed";

    again->SetText("Final draft");
    // The key goes to whatever has the focus, so this commits only if the new box took the focus
    // over from the old one.
    f.Shown.Key(Qt::Key_Return);
    RunPendingEvents();
    EXPECT_EQ(f.Todos().Find(item.Id)->Title, "Final draft");
    EXPECT_FALSE(widget.RenamingId());
    EXPECT_EQ(f.Host.Holds, 0);

    // A rename whose to-do leaves the list ends, and lets the panel close.
    f.Shown.Layout();
    // The same rename as before, on the row's new title; it takes a hold again, which the deletion
    // must release since no key will end the edit.
    f.Named("Final draft").DoubleTapped.Raise(args);
    EXPECT_EQ(f.Host.Holds, 1);
    TodoItem gone = *f.Todos().Find(item.Id);
    f.Todos().Delete(gone);
    EXPECT_FALSE(widget.RenamingId());
    EXPECT_EQ(f.Host.Holds, 0);
}

TEST(TodoWidget, ShowsItsActivityGridOnScreenChangesAndSurvivesAFailingStore)
{
    WidgetFixture f(true);
    TodoItem item = *f.Todos().Add("Ship", {}, std::nullopt, 25);
    TodoWidget& widget = f.Show(560);
    // The widget adds its activity panel after its other children, so it is the last one.
    auto* panel = dynamic_cast<TodoActivityPanel*>(widget.Children().back());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->IsOnScreen()) << "the widget passes its visibility on";
    widget.OnVisibleChanged(false);
    EXPECT_FALSE(panel->IsOnScreen());
    widget.OnVisibleChanged(true);

    f.Todos().SetCompleted(item, true);
    const QColor today = [&] {
        const QDate day = f.Todos().Today();
        // Qt counts Monday as 1, so lead is the number of weekdays before the first of the month.
        // On the 15th of a month that starts on a Friday, lead is 4 and index 18.
        const int lead = QDate(day.year(), day.month(), 1).dayOfWeek() - 1;
        const int index = lead + day.day() - 1;
        int drawn = 0;
        for (Element* cell : panel->Cells().Children()) {
            // Taking lead off again gives the day's place among the children, 18 - 4 = 14 in that
            // example: the grid has one child per day and none for the blank places before the
            // first.
            if (drawn++ == index - lead)
                return *static_cast<Border*>(cell)->Background().Color();
        }
        // With no cell for today, the invalid colour is named as black, so the check below fails
        // instead of crashing.
        return QColor();
    }();
    EXPECT_EQ(today.name(), "#294f31");

    // A database that fails under the views reaches no event dispatch: it is logged and the widget stays.
    const LogCapture log;
    // Renaming the table makes every query on it fail but keeps its rows, so the same to-do can be
    // shown again afterwards.
    ProductivityServices::Database().Execute("ALTER TABLE todo_items RENAME TO todo_items_away;");
    widget.Render();
    // The row is still found after the failed Render(), so a failure leaves the drawn rows in
    // place. Reopening logs under the same text as completing.
    f.Tap(f.Named("Reopen Ship"));
    EXPECT_TRUE(log.Contains("productivity: completing a to-do failed: "));
    EXPECT_TRUE(log.Contains("productivity: showing the to-dos failed: "));
    ProductivityServices::Database().Execute("ALTER TABLE todo_items_away RENAME TO todo_items;");
    // Rendering again is enough to recover; the widget isn't rebuilt.
    widget.Render();
    EXPECT_EQ(widget.Items().size(), 1u);
}

TEST(TodoWidget, ARenameBegunOnAnotherToDoStartsFromItsTitleAndKeepsTheFirst)
{
    WidgetFixture f;
    const TodoItem first = *f.Todos().Add("Draft", {}, std::nullopt, 25);
    const TodoItem second = *f.Todos().Add("Review", {}, std::nullopt, 25);
    TodoWidget& widget = f.Show();

    TapArgs args;
    // Neither Return nor a click elsewhere ends this first rename, so only the start of the second
    // one can commit it.
    f.Named("Draft").DoubleTapped.Raise(args);
    f.Shown.Layout();
    auto* box = dynamic_cast<TextBox*>(&f.Named("To-do title"));
    ASSERT_TRUE(box);
    box->SetText("Final dra");

    // The other to-do's rename begins while the first box still holds its text (as from the menu).
    f.Named("Review").DoubleTapped.Raise(args);
    f.Shown.Layout();
    ASSERT_EQ(widget.RenamingId(), second.Id);
    auto* secondBox = dynamic_cast<TextBox*>(&f.Named("To-do title"));
    ASSERT_TRUE(secondBox);
    // The text carried over when rows are redrawn belongs to one to-do: "Final dra" must not turn
    // up in the box for "Review".
    EXPECT_EQ(secondBox->Text(), "Review");
    EXPECT_EQ(f.Todos().Find(first.Id)->Title, "Final dra") << "turning away commits, as clicking elsewhere";
    EXPECT_EQ(f.Todos().Find(second.Id)->Title, "Review");
}

TEST(TodoWidget, AQuickAddTheStoreCannotTakeKeepsItsTitle)
{
    WidgetFixture f;
    TodoWidget& widget = f.Show();
    f.Tap(widget.QuickAdd().Chip());
    ASSERT_TRUE(WaitUntil([&] { return widget.QuickAdd().Box().HasKeyboardFocus(); }));

    const LogCapture log;
    // The insert fails while the table is away, but the field has already been opened and focused,
    // so only the commit is affected.
    ProductivityServices::Database().Execute("ALTER TABLE todo_items RENAME TO todo_items_away;");
    f.Shown.Type("Buy milk");
    f.Shown.Key(Qt::Key_Return);
    RunPendingEvents();
    EXPECT_TRUE(log.Contains("productivity: adding a to-do failed: "));
    EXPECT_EQ(widget.QuickAdd().Box().Text(), "Buy milk");
    EXPECT_TRUE(widget.QuickAdd().IsEditing());

    ProductivityServices::Database().Execute("ALTER TABLE todo_items_away RENAME TO todo_items;");
    // Nothing is typed again: the second Return sends the text that the field kept, and the failed
    // first try must not have left a to-do of its own.
    f.Shown.Key(Qt::Key_Return);
    RunPendingEvents();
    ASSERT_EQ(widget.Items().size(), 1u);
    EXPECT_EQ(widget.Items()[0].Title, "Buy milk");
    EXPECT_TRUE(widget.QuickAdd().Box().Text().isEmpty());
}
