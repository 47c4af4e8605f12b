/*
 * Drives menus, flyouts, tooltips, the date picker and dialogs over a shown Stage window and
 * checks the order in which their events arrive. Input from Key and Choose goes straight to a
 * widget, so its direct effects can be checked on the next line, while menu actions, dialog
 * results and the Closed that follows Hide come on a later turn and are waited for. One flyout
 * test goes through the X server instead and is skipped without xdotool. Handlers capture locals
 * of the test by reference, so those locals have to outlive the pending turns.
 */
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Ui/Controls/DatePicker.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/ContentDialog.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Popups/ToolTips.h"
#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include "support/Support.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

namespace VorleQuib {
namespace {

// Sends a press and a release straight to the widget, without the window system. Both are handled
// before Key returns, and the target has to survive the press, because the release goes to it as
// well.
void Key(QWidget& target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
}

/// Picks the entry as the keyboard would: highlighted, then Return.
void Choose(QMenu& menu, const QString& text)
{
    // The text must match exactly. Without a match nothing is highlighted here, and Return goes to
    // whatever entry the menu already has active.
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            menu.setActiveAction(action);
    }
    Key(menu, Qt::Key_Return);
}

/// Real input through the X server, where there is one to send it to.
bool XInput(const QStringList& arguments)
{
    const QString tool = QStandardPaths::findExecutable("xdotool");
    // execute blocks until the tool exits and gives a negative number when it cannot start. A true
    // result means the input was sent, not that this program has handled it.
    return !tool.isEmpty() && QProcess::execute(tool, arguments) == 0;
}

/// A shown window holding a column, and a row in it to anchor pop-ups to.
struct Stage {
    ElementWindow Window;
    // Column and Anchor point into the tree that Window holds. Anchor is invalid once Column
    // removes it; the first menu test follows it through a QPointer.
    StackPanel* Column;
    Border* Anchor;

    Stage()
    {
        // As the program does before it shows anything: Qt under Wine fails on icon glyphs that no font has.
        static const int fonts = Fonts::LoadFolder(AppPaths::Program("Assets/Fonts"));
        // The static is filled by the first Stage and shared by the later ones, so the fonts load
        // once per process.
        EXPECT_GT(fonts, 0);
        Column = &Window.SetContent<StackPanel>();
        Column->SetBackground(QColor(20, 20, 20));
        Anchor = &Column->Add<Border>().Height(30).Width(120).Background(Qt::darkGray).AccessibleName("anchor");
        Window.resize(400, 300);
        Window.show();
        Window.activateWindow();
        // Pop-ups are placed from the anchor's position on screen, which needs a finished layout
        // and a native window.
        EXPECT_TRUE(
            WaitUntil([&] { return Anchor->ActualHeight() == 30 && Window.windowHandle()->isExposed(); }));
    }
};

// Counts the Loaded and Unloaded events of the elements it watches. The handlers hold this
// object's address, so it must stay in place and outlive the last load or unload.
struct LoadCounter {
    int Loaded = 0;
    int Unloaded = 0;
    void Watch(Element& element)
    {
        element.Loaded.Add([this] { ++Loaded; });
        element.Unloaded.Add([this] { ++Unloaded; });
    }
};

TEST(MenuFlyout, ActionRunsAfterTheMenuClosedAndMayRemoveTheElementThatOpenedIt)
{
    Stage stage;
    // Turns null when the element is destroyed, which is how the test sees that the action has
    // removed it.
    QPointer<Element> tile = stage.Anchor;
    MenuFlyout menu;
    QStringList events;
    menu.Opened.Add([&] { events << "opened"; });
    menu.Closed.Add([&] { events << "closed"; });
    menu.Add("Copy", [&] { events << "copied"; }).Enabled(false);
    menu.AddSeparator();
    menu.Add("Remove", [&] {
        events << (menu.IsOpen() ? "removed while open" : "removed");
        stage.Column->Remove(*tile);
    });

    ASSERT_TRUE(menu.ShowAt(*tile, {10, 10}));
    QMenu* native = menu.NativeMenu();
    ASSERT_TRUE(native);
    ASSERT_TRUE(WaitUntil([&] { return native->isVisible(); }));
    Choose(*native, "Remove");
    EXPECT_EQ(events, QStringList({"opened"})) << "the action waits for a later turn";
    EXPECT_TRUE(tile);

    ASSERT_TRUE(WaitUntil([&] { return tile.isNull(); })) << events.join(", ").toStdString();
    EXPECT_EQ(events, QStringList({"opened", "closed", "removed"}));
    EXPECT_FALSE(menu.IsOpen());
}

TEST(MenuFlyout, OneMenuAtATimeOverAWindowAndNoActionAfterItsDeath)
{
    Stage stage;
    MenuFlyout first;
    int firstClosed = 0;
    first.Closed.Add([&] { ++firstClosed; });
    first.Add("One");
    MenuFlyout second;
    second.Add("Two").Checked(true).Glyph(Glyphs::Copy);
    auto sub = &second.AddSubMenu("More");
    sub->Add("Three");

    ASSERT_TRUE(first.ShowBelow(*stage.Anchor));
    ASSERT_TRUE(WaitUntil([&] { return first.IsOpen(); }));
    // Opening the second menu closes the first; its Closed may arrive later, so the count is
    // waited for and not read at once.
    ASSERT_TRUE(second.ShowBelow(*stage.Anchor));
    ASSERT_TRUE(WaitUntil([&] { return firstClosed == 1; }));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.IsOpen());
    EXPECT_TRUE(OpenPopups::AnyOver(&stage.Window));
    second.Hide();
    RunPendingEvents();
    EXPECT_FALSE(OpenPopups::AnyOver(&stage.Window));

    // A menu destroyed between the choice and the next turn runs nothing.
    int ran = 0;
    auto doomed = std::make_unique<MenuFlyout>();
    doomed->Add("Go", [&] { ++ran; });
    ASSERT_TRUE(doomed->ShowAt(*stage.Anchor, {0, 0}));
    QMenu* native = doomed->NativeMenu();
    ASSERT_TRUE(WaitUntil([&] { return native->isVisible(); }));
    Choose(*native, "Go");
    // The choice has been made but its action is still pending; ran stays 0 only if destroying the
    // menu drops that action.
    doomed.reset();
    RunPendingEvents();
    EXPECT_EQ(ran, 0);
}

TEST(Flyout, ContentLoadsOnOpenUnloadsOnCloseAndEscapeCloses)
{
    Stage stage;
    Flyout flyout;
    auto& content = flyout.SetContent<StackPanel>();
    auto& box = content.Add<Border>().Size(160, 40).Background(Qt::gray).Focusable();
    bool escapeTaken = false;
    box.OnKeyDown([&](KeyArgs& args) {
        // An element inside that uses Escape for itself keeps the flyout open.
        if (args.Key == Qt::Key_Escape && escapeTaken) {
            // Cleared on use, so the box takes the first Escape and the second one reaches the
            // flyout.
            escapeTaken = false;
            args.Handled = true;
        }
    });
    LoadCounter counter;
    counter.Watch(box);
    int opened = 0, closed = 0;
    flyout.Opened.Add([&] { ++opened; });
    flyout.Closed.Add([&] { ++closed; });

    EXPECT_EQ(counter.Loaded, 0);
    ASSERT_TRUE(flyout.ShowAt(*stage.Anchor));
    EXPECT_EQ(counter.Loaded, 1);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(WaitUntil([&] { return flyout.Window()->isVisible(); }));
    // Placed below its target, as large as its content with the frame around it.
    const QRect target(stage.Window.View().viewport()->mapToGlobal(QPoint(0, 0)), QSize(120, 30));
    // QRect::bottom is the last row inside the rectangle, top + 29 here, so + 1 gives the edge and
    // 4 is the gap. The viewport's origin serves as the anchor's corner because the anchor is the
    // column's first child.
    EXPECT_EQ(flyout.Window()->geometry().top(), target.bottom() + 1 + 4);
    EXPECT_EQ(flyout.Window()->width(), 160 + 2 * 12 + 2 * 1);

    box.Focus();
    escapeTaken = true;
    // The box needs the focus by now, or its handler would not see the Escape.
    Key(*QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(flyout.IsOpen());
    Key(*QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(flyout.IsOpen());
    EXPECT_EQ(counter.Unloaded, 1);
    EXPECT_EQ(closed, 0) << "closed comes on a later turn";
    ASSERT_TRUE(WaitUntil([&] { return closed == 1; }));

    ASSERT_TRUE(flyout.ShowAt(*stage.Anchor));
    EXPECT_EQ(counter.Loaded, 2);
    flyout.Hide();
    EXPECT_EQ(counter.Unloaded, 2);
    ASSERT_TRUE(WaitUntil([&] { return closed == 2; }));
    EXPECT_EQ(opened, 2);
}

TEST(Flyout, ClosedComesOnceEvenWhenTheFlyoutDiesOpenOrBeforeItsTurn)
{
    // Hosts lock their window while a flyout is up and unlock on Closed: a flyout deleted with the view that
    // made it must not leave the window locked.
    Stage stage;
    // Declared ahead of the flyouts so that it still exists when their destructors raise Closed.
    int closed = 0;
    auto open = std::make_unique<Flyout>();
    open->SetContent<Border>().Size(80, 30);
    open->Closed.Add([&] { ++closed; });
    ASSERT_TRUE(open->ShowAt(*stage.Anchor));
    open.reset();
    // No events run between reset and this check, so the destructor itself must raise Closed.
    EXPECT_EQ(closed, 1);

    auto hidden = std::make_unique<Flyout>();
    hidden->SetContent<Border>().Size(80, 30);
    hidden->Closed.Add([&] { ++closed; });
    ASSERT_TRUE(hidden->ShowAt(*stage.Anchor));
    hidden->Hide();
    hidden.reset();
    // Hide left Closed pending; the destructor has to deliver it now, and only once.
    EXPECT_EQ(closed, 2);

    Flyout reopened;
    reopened.SetContent<Border>().Size(80, 30);
    reopened.Closed.Add([&] { ++closed; });
    ASSERT_TRUE(reopened.ShowAt(*stage.Anchor));
    reopened.Hide();
    ASSERT_TRUE(reopened.ShowAt(*stage.Anchor));
    // Reopening before the turn came delivers the first opening's Closed inside ShowAt, so it
    // cannot be mistaken for the end of the second.
    EXPECT_EQ(closed, 3) << "each opening is paired with one Closed";
    reopened.Hide();
    ASSERT_TRUE(WaitUntil([&] { return closed == 4; }));
    // One more round of events would bring out a duplicate.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 4);
}

TEST(Flyout, TakesTheKeyboardFromAnotherApplicationAndClosesOnAPressOutside)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs real input through the X server";
    Stage stage;
    // Another window has the keyboard, as another application would.
    ElementWindow other;
    other.setGeometry(600, 400, 300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }));

    Flyout flyout;
    QString typed;
    auto& box = flyout.SetContent<Border>().Size(200, 40).Background(Qt::gray).Focusable();
    box.OnKeyDown([&](KeyArgs& args) { typed += args.Text; });
    ASSERT_TRUE(flyout.ShowAt(*stage.Anchor));
    box.Focus();
    ASSERT_TRUE(WaitUntil([&] { return flyout.Window()->windowHandle()->isExposed(); }));
    // The keyboard may reach the flyout only after some keys are sent, so the condition types
    // again at each try and looks for ab anywhere in what has arrived.
    ASSERT_TRUE(WaitUntil([&] {
        XInput({"type", "--delay", "30", "ab"});
        return typed.contains("ab");
    }));

    const QPoint outside = other.geometry().center();
    ASSERT_TRUE(
        XInput({"mousemove", QString::number(outside.x()), QString::number(outside.y()), "click", "1"}));
    ASSERT_TRUE(WaitUntil([&] { return !flyout.IsOpen(); }));
}

TEST(PopupPlacement, StaysBesideItsTargetAndOnScreen)
{
    const QRectF screen(0, 0, 1000, 800);
    const QSizeF size(200, 100);
    // The pop-up is centred on its target: 400 + 50 - 100 = 350 across, and 100 + 30 + 4 = 134
    // down. Above would start at 100 - 4 - 100 = -4, off the screen, so it flips. To the right of
    // the target at 900 it would end at 1204, so it goes left, to 900 - 4 - 200 = 696.
    const struct {
        QRectF target;
        PopupPlacement placement;
        QPointF expected;
    } cases[] = {
        {{400, 100, 100, 30}, PopupPlacement::Below, {350, 134}},
        {{400, 100, 100, 30}, PopupPlacement::Above, {350, 134}}, // no room above: below instead
        {{400, 700, 100, 30}, PopupPlacement::Below, {350, 596}}, // no room below: above instead
        {{900, 300, 100, 30}, PopupPlacement::Right, {696, 265}}, // flips to the left
        {{10, 300, 100, 30}, PopupPlacement::Left, {114, 265}},   // flips to the right
        {{-50, 100, 100, 30}, PopupPlacement::Below, {0, 134}},   // kept inside the left edge
        {{950, 100, 100, 30}, PopupPlacement::Below, {800, 134}}, // and the right edge
    };
    for (const auto& [target, placement, expected] : cases)
        EXPECT_EQ(PlacePopup(target, size, placement, 4, screen), expected)
            << target.x() << "," << target.y() << " " << int(placement);
}

TEST(ToolTips, ShowAfterARestWithoutTakingTheKeyboardOrThePointer)
{
    Stage stage;
    stage.Anchor->SetToolTip("Plays the next track");
    // Focus has to be settled before the tip shows, or the later check that the window still has
    // it would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == stage.Window.windowHandle(); }));
    QWidget* viewport = stage.Window.View().viewport();
    const auto move = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport, &event);
    };

    move({20, 15});
    EXPECT_EQ(ToolTips::Current(), nullptr) << "a tip waits for the pointer to rest";
    ASSERT_TRUE(WaitUntil([&] { return ToolTips::Current() != nullptr; }));
    QWidget* tip = ToolTips::Current();
    EXPECT_EQ(tip->accessibleName(), "Plays the next track");
    ASSERT_TRUE(WaitUntil([&] { return tip->windowHandle()->isExposed(); }));
    // With these two flags the window system passes clicks through the tip and does not give it
    // the focus.
    EXPECT_TRUE(tip->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(tip->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // A focus change caused by the tip would arrive as an event, so pending ones run before the
    // check.
    RunPendingEvents();
    EXPECT_EQ(QGuiApplication::focusWindow(), stage.Window.windowHandle());

    move({30, 15});
    EXPECT_EQ(ToolTips::Current(), tip) << "moving on the same element keeps the tip";
    move({20, 100});
    EXPECT_EQ(ToolTips::Current(), nullptr) << "leaving the element hides it";

    // An element that draws no background of its own, such as a wing of a ring and a text, takes the pointer
    // for its tip anywhere in its rectangle.
    auto& wing = stage.Column->Add<Grid>().Height(30).Width(120);
    wing.Add<TextBlock>().Text("2 MB").HAlign(HorizontalAlignment::Right);
    wing.SetToolTip("Quarterly report.pdf");
    ASSERT_TRUE(WaitUntil([&] { return wing.ActualHeight() == 30; }));
    // The wing lies below the anchor, from y = 30 to 60. Its text stands at the right, so this
    // point is over an empty part.
    move({10, 45});
    ASSERT_TRUE(WaitUntil([&] { return ToolTips::Current() != nullptr; }));
    EXPECT_EQ(ToolTips::Current()->accessibleName(), "Quarterly report.pdf");
    move({20, 100});
    EXPECT_EQ(ToolTips::Current(), nullptr);

    // A tip of its own width wraps there; the others share a wider one.
    const QString text = QString("Plays the next track in the queue ").repeated(4);
    const QPoint at = viewport->mapToGlobal(QPoint(20, 15));
    ToolTips::Show(at, text, 120);
    ASSERT_NE(ToolTips::Current(), nullptr);
    // 16 is allowed on top of the given width, so the limit is 136, and the same text without a
    // width must come out wider than that.
    EXPECT_LE(ToolTips::Current()->width(), 120 + 16);
    ToolTips::Show(at, text);
    EXPECT_GT(ToolTips::Current()->width(), 120 + 16);
    ToolTips::Hide();
}

TEST(DatePicker, ReturnPicksTheDayTheArrowKeysMovedTo)
{
    Stage stage;
    auto& picker = stage.Column->Add<DatePicker>();
    picker.SetDate(QDate(2026, 3, 10));
    std::vector<QDate> picked;
    // Added after SetDate, so the starting date cannot end up in the list.
    picker.OnDateChanged([&](QDate date) { picked.push_back(date); });
    ASSERT_TRUE(WaitUntil([&] { return picker.ActualHeight() > 0; }));

    picker.Open();
    ASSERT_TRUE(picker.IsOpen());
    // The days hold the keyboard as soon as the calendar shows.
    QWidget* days = picker.Calendar()->focusProxy();
    ASSERT_TRUE(days);
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == days; }));
    Key(*days, Qt::Key_Right);
    Key(*days, Qt::Key_Right);
    EXPECT_TRUE(picked.empty()) << "moving through the days picks none";
    Key(*days, Qt::Key_Return);
    EXPECT_EQ(picked, std::vector<QDate>{QDate(2026, 3, 12)});
    EXPECT_EQ(picker.Date(), QDate(2026, 3, 12));
    EXPECT_FALSE(picker.IsOpen());

    // Opened again, the calendar starts on the picked day, and closing it picks nothing.
    picker.Open();
    EXPECT_EQ(picker.Calendar()->selectedDate(), QDate(2026, 3, 12));
    picker.Close();
    EXPECT_EQ(picked.size(), 1u);
}

TEST(ContentDialog, ResultArrivesOnceAfterTheDialogClosed)
{
    // Return takes the default button, so its result follows the first column; Escape gives None
    // even when Primary is the default. The Close button reports None as well, so a caller cannot
    // tell it from Escape.
    const struct {
        ContentDialogButton defaultButton;
        int key;
        ContentDialogResult expected;
    } cases[] = {
        {ContentDialogButton::Primary, Qt::Key_Escape, ContentDialogResult::None},
        {ContentDialogButton::Primary, Qt::Key_Return, ContentDialogResult::Primary},
        {ContentDialogButton::Secondary, Qt::Key_Return, ContentDialogResult::Secondary},
        {ContentDialogButton::Close, Qt::Key_Return, ContentDialogResult::None},
    };
    Stage stage;
    for (const auto& [defaultButton, key, expected] : cases) {
        // The dialog deletes itself after it closes; the QPointer shows when that has happened.
        QPointer<ContentDialog> dialog = new ContentDialog(stage.Window);
        dialog->SetTitle("Delete the note?");
        dialog->SetContent<TextBlock>(QString("It cannot be brought back.")).Wrap();
        dialog->SetPrimaryButtonText("Delete");
        dialog->SetSecondaryButtonText("Archive");
        dialog->SetCloseButtonText("Cancel");
        dialog->SetDefaultButton(defaultButton);
        std::vector<ContentDialogResult> results;
        bool hiddenFirst = false;
        ASSERT_TRUE(dialog->Show([&](ContentDialogResult result) {
            results.push_back(result);
            // Reads the dialog during the callback, so it has to be closed by then but not yet
            // deleted.
            hiddenFirst = !dialog->IsOpen();
        }));
        ASSERT_TRUE(WaitUntil([&] { return dialog->Window()->isVisible(); }));
        EXPECT_TRUE(OpenPopups::AnyOver(&stage.Window));
        QWidget* focus = dialog->Window()->focusWidget();
        ASSERT_TRUE(focus);
        Key(*focus, key);
        // A second key on an answered dialog must change nothing: Return and then Escape still
        // gives the result of Return, once.
        Key(*focus, Qt::Key_Escape);
        EXPECT_TRUE(results.empty()) << "the result comes on a later turn";
        ASSERT_TRUE(WaitUntil([&] { return dialog.isNull(); }));
        EXPECT_EQ(results, std::vector<ContentDialogResult>{expected});
        EXPECT_TRUE(hiddenFirst);
        // The cases share one stage, so each has to leave it without a pop-up.
        EXPECT_FALSE(OpenPopups::AnyOver(&stage.Window));
    }
}

} // namespace
} // namespace VorleQuib
