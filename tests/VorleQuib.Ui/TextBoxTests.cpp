#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/PopupAnchor.h"

#include "Fixtures.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace VorleQuib {
namespace {

using Testing::Room;
using Testing::Window;

/// Counts what a box raises.
struct Watched {
    int Changes = 0;
    int GotFocus = 0;
    int LostFocus = 0;
    std::vector<int> Keys;

    void Watch(TextBoxBase& box)
    {
        box.TextChanged.Add([this] { ++Changes; });
        box.GotFocus.Add([this] { ++GotFocus; });
        box.LostFocus.Add([this] { ++LostFocus; });
        box.KeyDown.Add([this](KeyArgs& args) { Keys.push_back(args.Key); });
    }
};

/// The menu that is open now, if any.
QMenu* ShownMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QMenu*>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

struct Form : Window {
    StackPanel& Column;
    Form() : Window(300, 200), Column(Root.Add<StackPanel>().Spacing(10))
    {
        EXPECT_TRUE(WaitUntil([&] { return Shown.isActiveWindow(); }));
    }
};

TEST(TextBox, TypingEditsTheTextAndEnterAndEscapeReachKeyDown)
{
    Form form;
    auto& line = form.Column.Add<TextBox>().Placeholder("Name").MaxLength(5);
    auto& lines = form.Column.Add<TextBox>(TextBoxLines::Multiple).MaxHeight(60);
    Watched single, multiple;
    single.Watch(line);
    multiple.Watch(lines);
    form.Layout();

    ASSERT_TRUE(line.Focus());
    EXPECT_TRUE(line.hasFocus());
    EXPECT_TRUE(line.IsSelfAnimating());
    form.Type("abcdefg");
    EXPECT_EQ(line.Text(), "abcde") << "held to its maximum length";
    EXPECT_EQ(single.Changes, 5);
    // Assistive technology reads what was typed.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&line);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Value), "abcde");
    EXPECT_EQ(reader->text(QAccessible::Name), "Name");
    form.Key(Qt::Key_Return, "\r");
    form.Key(Qt::Key_Escape);
    EXPECT_EQ(single.Keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));

    // Several lines: Enter starts a new line, which grows the box up to its limit; Escape still reaches views.
    ASSERT_TRUE(lines.Focus());
    EXPECT_EQ(single.LostFocus, 1);
    const double oneLine = lines.ActualHeight();
    form.Type("ab");
    form.Key(Qt::Key_Return, "\r");
    form.Type("c");
    form.Key(Qt::Key_Escape);
    form.Layout();
    EXPECT_EQ(lines.Text(), "ab\nc");
    EXPECT_EQ(multiple.Keys, (std::vector<int>{Qt::Key_Escape}));
    EXPECT_GT(lines.ActualHeight(), oneLine * 1.5);
    for (int line = 0; line < 6; ++line)
        form.Key(Qt::Key_Return, "\r");
    form.Layout();
    EXPECT_DOUBLE_EQ(lines.ActualHeight(), 60);
}

TEST(TextBox, FocusFollowsClicksIntoTheEditorAndBack)
{
    Form form;
    auto& first = form.Column.Add<TextBox>().Height(30);
    auto& second = form.Column.Add<TextBox>().Height(30).Padding({8, 4});
    auto& button = form.Column.Add<Border>().Height(30).Background(Qt::gray).Focusable();
    Watched one, two;
    one.Watch(first);
    two.Watch(second);
    int taps = 0;
    form.Column.OnTap([&] { ++taps; });
    form.Layout();

    form.Click(second.RootBounds().center());
    EXPECT_EQ(form.Shown.Tree().FocusedElement(), &second);
    EXPECT_TRUE(second.hasFocus());
    EXPECT_EQ(two.GotFocus, 1);
    form.Type("hi");
    EXPECT_EQ(second.Text(), "hi");
    EXPECT_EQ(first.Text(), "");

    form.Click(first.RootBounds().center());
    EXPECT_EQ(form.Shown.Tree().FocusedElement(), &first);
    EXPECT_EQ(two.LostFocus, 1);
    EXPECT_EQ(one.GotFocus, 1);
    // Tab moves on to the next box, and the tree with it.
    form.Key(Qt::Key_Tab, "\t");
    EXPECT_EQ(form.Shown.Tree().FocusedElement(), &second);
    form.Key(Qt::Key_Backtab, {}, Qt::ShiftModifier);
    EXPECT_EQ(form.Shown.Tree().FocusedElement(), &first);
    EXPECT_EQ(second.Text(), "hi");
    EXPECT_EQ(taps, 0) << "a click into a box is not a tap on what holds it";

    // An element taking the focus takes the keyboard from the editor.
    button.Focus();
    EXPECT_EQ(one.LostFocus, 2);
    EXPECT_FALSE(first.hasFocus());
    form.Type("x");
    EXPECT_EQ(first.Text(), "");
}

TEST(TextBox, MenuIsAPopUpOfTheWindowWhoseActionsEditTheBox)
{
    Form form;
    auto& box = form.Column.Add<TextBox>().Text("copy me");
    form.Layout();
    box.Focus();
    const QPoint at = box.RootBounds().center().toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form.Viewport().mapToGlobal(at));
    QCoreApplication::sendEvent(&form.Viewport(), &event);

    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    // Not drawn into the scene, where the view's edges would cut it off.
    EXPECT_EQ(menu->graphicsProxyWidget(), nullptr);
    EXPECT_EQ(menu->parentWidget(), &form.Shown);
    // The window counts it open, as it does its other pop-ups, so that it is not closed under it.
    EXPECT_TRUE(OpenPopups::AnyOver(&form.Shown));
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().remove('&').startsWith("Select All"))
            selectAll = action;
    }
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    EXPECT_EQ(box.SelectedText(), "copy me");
    menu->hide();
    EXPECT_FALSE(OpenPopups::AnyOver(&form.Shown));

    // A right click into the box is its own: what holds the box opens no menu of its own as well.
    int rightTaps = 0;
    form.Column.RightTapped.Add([&](TapArgs&) { ++rightTaps; });
    form.Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    form.Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QCoreApplication::sendEvent(&form.Viewport(), &event);
    RunPendingEvents();
    EXPECT_EQ(rightTaps, 0);

    // The menu dies with its box. The right click's menu took the place of the first, which is gone, and the
    // open one is looked for afresh: a menu that has closed meanwhile is deleted too.
    QPointer<QMenu> open = ShownMenu();
    form.Column.Remove(box);
    RunPendingEvents();
    EXPECT_FALSE(open);
}

TEST(TextBox, TextSelectionAndLimitsSetFromCode)
{
    Room room;
    auto& line = room.Root->Add<TextBox>();
    auto& lines = room.Root->Add<TextBox>(TextBoxLines::Multiple);
    Watched single, multiple;
    single.Watch(line);
    multiple.Watch(lines);

    line.SetText("hello");
    line.SetText("hello");
    EXPECT_EQ(single.Changes, 1) << "the same text again is no change";
    line.Select(1, 3);
    EXPECT_EQ(line.SelectionStart(), 1);
    EXPECT_EQ(line.SelectionLength(), 3);
    EXPECT_EQ(line.SelectedText(), "ell");
    line.SetMaxLength(4);
    EXPECT_EQ(line.Text(), "hell");
    EXPECT_EQ(line.AccessibleValue(), "hell");
    line.SetPassword(true);
    EXPECT_EQ(line.AccessibleValue(), "") << "a password never leaves the box";
    const QString shown = static_cast<QLineEdit&>(line.Editor()).displayText();
    EXPECT_EQ(shown.size(), 4);
    EXPECT_FALSE(shown.contains('h'));

    lines.SetText("one\ntwo");
    lines.Select(2, 100);
    EXPECT_EQ(lines.SelectedText(), "e\ntwo");
    lines.SetMaxLength(5);
    EXPECT_EQ(lines.Text(), "one\nt");
    // Pasted text beyond the limit is cut where it went in.
    auto& editor = static_cast<QPlainTextEdit&>(lines.Editor());
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(1);
    editor.setTextCursor(cursor);
    editor.insertPlainText("XYZ");
    EXPECT_EQ(lines.Text(), "one\nt");
    lines.SetReadOnly(true);
    EXPECT_TRUE(lines.IsReadOnly());
}

} // namespace
} // namespace VorleQuib
