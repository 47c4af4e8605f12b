#include "EmptyTrayTest.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Features/Tray/TrayShelf.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "support/StandInVorleHost.h"
#include "support/Support.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

class TrayShelfTest : public Testing::EmptyTrayTest {
protected:
    // The members are initialized before this body runs, so the tree and the shelf both exist
    // here. The size matches the one given to the shelf.
    TrayShelfTest() { Testing::MakeLive(tree_, *shelf_, {500, 100}); }

    /// Presses the key where the shelf takes the keyboard; whether the shelf handled it.
    bool Press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        Element* keys = nullptr;
        // Searches the direct children only; if several could take the focus, the last one would
        // get the key.
        for (Element* child : shelf_->Children())
            if (child->IsFocusable())
                keys = child;
        EXPECT_TRUE(keys);
        KeyArgs args;
        args.Key = key;
        args.Modifiers = modifiers;
        args.Source = keys;
        keys->KeyDown.Raise(args);
        // False means that the shelf let the key pass, so that the panel around it may use it.
        return args.Handled;
    }

    static QStringList Selected()
    {
        // The names come in the order in which the selection lists its files, and the tests
        // compare that order too.
        QStringList names;
        for (const TrayEntry& entry : TrayService::Selection().SelectedFiles())
            names << entry.Name;
        return names;
    }

    /// The shelf's parts that show: the row of tiles, the hint of an empty tray, the selection controls.
    QStringList Shown() const
    {
        QStringList shown;
        // Parts are told apart by their type. A visible child of another type is left out of the
        // list, and the names follow the order of the children.
        for (Element* child : shelf_->Children()) {
            if (child->IsCollapsed())
                continue;
            if (dynamic_cast<ScrollViewer*>(child))
                shown << "tiles";
            else if (dynamic_cast<TraySelectionControls*>(child))
                shown << "controls";
            else if (dynamic_cast<StackPanel*>(child))
                shown << "hint";
        }
        return shown;
    }

    /// The remove-selected button of the selection controls.
    static Element* RemoveSelected(Element& root)
    {
        // Searches depth first by the accessible name and gives null when no element below the
        // root carries it.
        if (root.AccessibleName() == Strings::Get("TrayRemoveSelected"))
            return &root;
        for (Element* child : root.Children())
            if (Element* found = RemoveSelected(*child))
                return found;
        return nullptr;
    }

    // Declared before the shelf, which takes a reference to it: members are built in this order
    // and destroyed in the reverse one.
    Testing::StandInVorleHost host_{{}, 0, {VorleMode::Quib, VorleMode::Tray}};
    /// Loaded, as in the panel: it follows the tray and the selection.
    ElementTree tree_;
    TrayShelf* shelf_ = new TrayShelf(host_, 500, 100, false);
};

} // namespace

TEST_F(TrayShelfTest, KeysMoveAndExtendTheSelectionAndActOnIt)
{
    QStringList paths;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        paths << folder_.Write(name, name);
    TrayService::Store().Add(paths);
    shelf_->OnVisibleChanged(true);
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;

    struct Step {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        QStringList selected;
    };
    // The steps form one sequence, each starting from the selection the one before has left, so
    // they cannot be reordered alone. For example, Right with nothing selected gives b, Shift+Left
    // adds a, and a second Shift+Left finds no tile further left and changes nothing, yet counts
    // as handled.
    const Step steps[] = {
        {"Right from nothing selected", Qt::Key_Right, none, true, {"b.txt"}},
        {"Shift+Left extends", Qt::Key_Left, shift, true, {"a.txt", "b.txt"}},
        {"Shift+Left stays within the tray", Qt::Key_Left, shift, true, {"a.txt", "b.txt"}},
        {"Enter with two selected renames nothing", Qt::Key_Return, none, true, {"a.txt", "b.txt"}},
        {"A, C and V want Ctrl", Qt::Key_A, none, false, {"a.txt", "b.txt"}},
        {"V too", Qt::Key_V, none, false, {"a.txt", "b.txt"}},
        {"another key passes on", Qt::Key_F5, none, false, {"a.txt", "b.txt"}},
        {"Ctrl+A selects everything", Qt::Key_A, ctrl, true, {"a.txt", "b.txt", "c.txt"}},
        {"Escape ends selection mode", Qt::Key_Escape, none, true, {}},
        {"Escape outside it is the panel's", Qt::Key_Escape, none, false, {}},
        {"Left selects the one before the last", Qt::Key_Left, none, true, {"a.txt"}},
        {"Left at the first stays there", Qt::Key_Left, none, true, {"a.txt"}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Press(step.key, step.modifiers), step.handled) << step.what;
        EXPECT_EQ(Selected(), step.selected) << step.what;
    }
    // The table presses Escape twice. The first ends selection mode and is counted; the second
    // finds nothing to end and passes on.
    EXPECT_EQ(host_.EscapesSwallowed, 1) << "only the Escape that ended selection mode is kept from the panel";
    EXPECT_FALSE(host_.KeptOpen) << "no rename was started";

    // Enter renames the one selected tile; Ctrl+C copies the selection's files.
    EXPECT_TRUE(Press(Qt::Key_Enter));
    // The last step left a alone selected, so here the key starts a rename, unlike the step with
    // two tiles selected. This is the Enter of the number pad, a key code different from the
    // Return used in the table.
    EXPECT_TRUE(host_.KeptOpen) << "the rename field holds the panel open";
    EXPECT_TRUE(Press(Qt::Key_C, ctrl));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    // Stops here unless there is exactly one address, since the next line reads the first.
    ASSERT_EQ(copied->urls().size(), 1);
    EXPECT_EQ(copied->urls().front().toLocalFile(), TrayService::Store().Entries().front().Path);

    // Delete and Backspace remove the selection from the tray, never the user's files.
    EXPECT_TRUE(Press(Qt::Key_Delete));
    // Deleting a also empties the selection, so the Backspace below is handled but removes
    // nothing.
    EXPECT_EQ(Names(), (QStringList{"b.txt", "c.txt"}));
    EXPECT_TRUE(Press(Qt::Key_Backspace)) << "with nothing selected it is still the shelf's";
    EXPECT_EQ(Names(), (QStringList{"b.txt", "c.txt"}));
    for (const QString& path : paths)
        EXPECT_TRUE(QFileInfo::exists(path)) << "the files dropped stay where they were";
}

TEST_F(TrayShelfTest, AnEmptyTrayShowsItsHintAndNoSelectionControls)
{
    shelf_->OnVisibleChanged(true);
    EXPECT_EQ(Shown(), QStringList{"hint"});

    TrayService::Store().Add({folder_.Write("a.txt", "a")});
    // The shelf was shown before the file was added, so this proves that it follows the store
    // while visible.
    EXPECT_EQ(Shown(), (QStringList{"tiles", "controls"}));
    Element* remove = RemoveSelected(*shelf_);
    ASSERT_TRUE(remove);
    // The button is part of the tree even with nothing selected; what changes is whether it can be
    // hit. The same pointer is checked again after selecting, so the button must not be rebuilt in
    // between.
    EXPECT_FALSE(remove->IsHitTestVisible()) << "with nothing selected the button takes no tap";
    TrayService::Selection().SelectAll();
    EXPECT_TRUE(remove->IsHitTestVisible());
    // The selection belongs to the service and not to this shelf, so the mode is ended before the
    // test leaves.
    TrayService::Selection().EndSelectionMode();
}

TEST_F(TrayShelfTest, EnterRenamesNoUnavailableTileAndSpaceOpensNone)
{
    TrayService::Store().Add({folder_.Write("gone.txt", "x")});
    // Deletes the file behind the entry, then has the store look again, so that the entry stays in
    // the tray but counts as unavailable.
    QFile::remove(TrayService::Store().Entries().front().Path);
    TrayService::Store().RefreshAvailability();
    shelf_->OnVisibleChanged(true);
    // Selects the one tile, so that Enter and Space have a target and it is the missing file that
    // holds them back, not an empty selection.
    TrayService::Selection().Click(TrayService::Store().Entries().front().Id, false, false);
    LogCapture log;

    // The key is handled although nothing follows from it, so it does not pass on to the panel.
    EXPECT_TRUE(Press(Qt::Key_Return));
    EXPECT_FALSE(host_.KeptOpen) << "a missing file's tile is not renamed";
    EXPECT_TRUE(Press(Qt::Key_Space));
    EXPECT_FALSE(log.Contains("tray: cannot open")) << "a missing file is not even tried";
}
