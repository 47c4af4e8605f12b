/*
 * Lays out small windows and reads back the tab-separated file in which AccessibleElementList
 * lists their elements. ElementListFile points the list at a temporary folder, and the tests then
 * poll the file, since it is written some time after the layout. They check how roles, values and
 * line breaks are spelled, and which faded or collapsed elements appear.
 */
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Core/AccessibleElementList.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include "VorleQuib.Ui/Fixtures.h"

#include <memory>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// The list of the program's elements, kept in a file of its own.
struct ElementListFile {
    // The folder is declared before the list, so the list is destroyed first and its folder is
    // still there until then.
    TempFolder Folder;
    std::unique_ptr<AccessibleElementList> List;

    ElementListFile()
    {
        // The variable is set only while the list is constructed, so that lists made later in the
        // same process don't pick up this path.
        qputenv("VORLEQUIB_ACCESSIBLE_ELEMENTS", Folder.Path("elements.tsv").toLocal8Bit());
        List = std::make_unique<AccessibleElementList>(nullptr);
        qunsetenv("VORLEQUIB_ACCESSIBLE_ELEMENTS");
    }
    QByteArray Read() { return Folder.Read("elements.tsv"); }
};

} // namespace

TEST(AccessibleElementList, NamesRolesAsTheAccessibilityBusDoes)
{
    ElementListFile file;
    Window window(300, 200);
    auto& column = window.Root.Add<StackPanel>();
    const struct {
        const char* name;
        AccessibleRole role;
        const char* expected;
    } cases[] = {
        {"Sidebar row", AccessibleRole::ListItem, "list item"},
        {"Sections", AccessibleRole::List, "list"},
        {"Read more", AccessibleRole::Link, "link"},
        {"Copying", AccessibleRole::ProgressBar, "progress bar"},
        {"Switch", AccessibleRole::CheckBox, "check box"},
    };
    for (const auto& [name, role, expected] : cases)
        column.Add<Border>().Size(20, 20).AccessibleName(name).Role(role);
    // A value goes on the same line, its tabs, breaks and backslashes written out.
    auto& box = column.Add<TextBox>();
    box.SetAccessibleName("Note");
    box.SetText("a\tb\\c");
    // So does a name of two lines, such as a failure and its reason.
    column.Add<Border>().Size(20, 20).AccessibleName("Failed.\nThe reason").Role(AccessibleRole::Text);
    window.Layout();
    for (const auto& [name, role, expected] : cases)
        EXPECT_TRUE(WaitUntil([&] { return file.Read().contains(QByteArray(name) + '\t' + expected + '\t'); }))
            << name;
    // The box holds a, a tab, b, a backslash and c; the file must show a\tb\\c as the last field
    // of its line.
    EXPECT_TRUE(WaitUntil([&] { return file.Read().contains("\ta\\tb\\\\c\n"); })) << file.Read().toStdString();
    EXPECT_TRUE(file.Read().contains("\nFailed.\\nThe reason\t")) << file.Read().toStdString();
}

TEST(AccessibleElementList, ListsWhatTakesInputInsideAFadedOutCardAndNothingInsideAHiddenOne)
{
    ElementListFile file;
    Window window(300, 200);
    auto& column = window.Root.Add<StackPanel>();
    auto& faded = column.Add<StackPanel>().Opacity(0);
    faded.Add<TextBlock>(QString("Saved")).Size(12);
    faded.Add<Border>().Size(20, 20).Background(Qt::black).AccessibleName("Remove").OnTap([] {});
    auto& collapsed = column.Add<StackPanel>().Collapsed(true);
    collapsed.Add<Border>().Size(20, 20).Background(Qt::black).AccessibleName("Undo").OnTap([] {});
    column.Add<TextBlock>(QString("Done")).Size(12);
    window.Layout();

    // "Done" is the last element of the column. Waiting for it matters to the checks for absence
    // below, which an empty file would pass as well.
    ASSERT_TRUE(WaitUntil([&] { return file.Read().contains("Done\tlabel\t"); }));
    // All checks look at one reading of the file, so a rewrite in between can't mix two states.
    const QByteArray written = file.Read();
    EXPECT_TRUE(written.contains("Remove\trole ")) << written.toStdString();
    EXPECT_FALSE(written.contains("Saved")) << written.toStdString();
    EXPECT_FALSE(written.contains("Undo")) << written.toStdString();
}
