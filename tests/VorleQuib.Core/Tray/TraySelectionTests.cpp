/*
 * Drives a selection over a small list of entries by clicks, arrow keys and drags, and compares
 * the selected positions as text. The selection reads the entries through a callback, so a test
 * can change the list directly. After a removal it must call Prune, which drops ids that are gone.
 * Anchor and cursor carry over from one step to the next, so the order of the calls matters.
 */
#include "VorleQuib.Core/Tray/TraySelection.h"
#include "support/SignalCount.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Must stay where it was made, because the selection's callback holds its address. Entries is
// declared first so that it exists before the selection and outlives it.
struct Shelf {
    std::vector<TrayEntry> Entries;
    // The return type is spelled out because a deduced one would copy the list at each call and
    // return that copy.
    TraySelection Selection{[this]() -> const std::vector<TrayEntry>& { return Entries; }};

    explicit Shelf(int count)
    {
        for (int index = 0; index < count; ++index)
            Entries.push_back({.Path = "/f/" + QString::number(index), .Name = QString::number(index)});
    }

    Guid Id(int index) const { return Entries[std::size_t(index)].Id; }

    /// The selected positions, as "0,2".
    QString Selected() const
    {
        QStringList positions;
        // An id that is no longer in the list would show as the position after the last entry.
        for (const Guid& id : Selection.SelectedIds())
            positions << QString::number(std::ranges::find(Entries, id, &TrayEntry::Id) - Entries.begin());
        return positions.join(',');
    }

    static QString Names(const std::vector<TrayEntry>& entries)
    {
        QStringList names;
        for (const TrayEntry& entry : entries)
            names << entry.Name;
        return names.join(',');
    }
};

} // namespace

TEST(TraySelection, ClicksToggleExtendAndReplace)
{
    Shelf shelf(5);
    auto& selection = shelf.Selection;
    // The two flags are Shift, then Ctrl.
    selection.Click(shelf.Id(3), true, false);
    EXPECT_EQ(shelf.Selected(), "3") << "Shift without an anchor selects only the entry";
    selection.Click(shelf.Id(1), true, false);
    EXPECT_EQ(shelf.Selected(), "1,2,3");
    selection.Click(shelf.Id(4), true, true);
    EXPECT_EQ(shelf.Selected(), "3,4") << "Ctrl+Shift extends like Shift, from the kept anchor";
    selection.Click(shelf.Id(0), false, true);
    EXPECT_EQ(shelf.Selected(), "0,3,4");
    selection.Click(shelf.Id(3), false, true);
    EXPECT_EQ(shelf.Selected(), "0,4");
    // Ctrl moves anchor and cursor to the clicked entry even when the click deselects it.
    EXPECT_EQ(selection.Anchor(), 3);
    EXPECT_EQ(selection.Cursor(), 3);
    selection.Click(shelf.Id(2), false, false);
    EXPECT_EQ(shelf.Selected(), "2");
    // A null id matches no entry and changes nothing.
    selection.Click(Guid(), false, false);
    EXPECT_EQ(shelf.Selected(), "2");

    selection.SelectAll();
    EXPECT_TRUE(selection.IsSelecting());
    selection.Click(shelf.Id(1), false, false);
    EXPECT_EQ(shelf.Selected(), "0,2,3,4") << "a plain click toggles in selection mode";
    selection.ClickBackground();
    EXPECT_EQ(shelf.Selected(), "0,2,3,4");
    // Leaving the mode also clears the selection.
    selection.ToggleSelectionMode();
    EXPECT_FALSE(selection.IsSelecting());
    EXPECT_EQ(shelf.Selected(), "");
}

TEST(TraySelection, MovesWithTheArrowsWithinTheTray)
{
    Shelf shelf(4);
    auto& selection = shelf.Selection;
    selection.SelectAdjacent(1);
    EXPECT_EQ(shelf.Selected(), "1") << "nothing selected starts from the first entry";
    // A step past the first entry stops there instead of wrapping round.
    selection.SelectAdjacent(-5);
    EXPECT_EQ(shelf.Selected(), "0");
    selection.ExtendWithArrow(-1);
    EXPECT_EQ(shelf.Selected(), "0");
    selection.ExtendWithArrow(1);
    selection.ExtendWithArrow(1);
    EXPECT_EQ(shelf.Selected(), "0,1,2");

    // The cursor past the end after removals: the next step restarts from the last selected id.
    shelf.Entries.resize(2);
    selection.Prune();
    EXPECT_EQ(shelf.Selected(), "0,1");
    // The cursor stood at 2, which is no longer a position. The step below starts from the last
    // selected entry, 1, and reaches 0, where the anchor still is.
    EXPECT_FALSE(selection.Cursor());
    selection.ExtendWithArrow(-1);
    EXPECT_EQ(shelf.Selected(), "0");
}

TEST(TraySelection, DragsAndMenusCarryTheRightEntries)
{
    Shelf shelf(4);
    auto& selection = shelf.Selection;
    shelf.Entries[2].IsAvailable = false;
    selection.Click(shelf.Id(1), false, false);
    EXPECT_EQ(Shelf::Names(selection.DragFiles(shelf.Id(1))), "1");
    // Asking for the drag does not alter the selection: the Shift click below still extends from
    // entry 1.
    EXPECT_EQ(Shelf::Names(selection.DragFiles(shelf.Id(3))), "3") << "an unselected tile drags only itself";
    selection.Click(shelf.Id(3), true, false);
    EXPECT_EQ(Shelf::Names(selection.DragFiles(shelf.Id(3))), "1,3") << "never an unavailable entry";
    EXPECT_EQ(Shelf::Names(selection.ContextFiles(shelf.Id(3))), "1,2,3");
    // Entry 2 is selected but unavailable, so grabbing it drags the others that are available.
    EXPECT_EQ(Shelf::Names(selection.DragFiles(shelf.Id(2))), "1,3");
    shelf.Entries[0].IsAvailable = false;
    EXPECT_EQ(Shelf::Names(selection.DragFiles(shelf.Id(0))), "") << "nor from one outside the selection";
    EXPECT_EQ(Shelf::Names(selection.ContextFiles(shelf.Id(0))), "0");

    const SignalCount changed(&selection, &TraySelection::Changed);
    selection.SelectAll();
    shelf.Entries.clear();
    selection.Prune();
    EXPECT_FALSE(selection.IsSelecting()) << "removing the last entry ends selection mode";
    // SelectAll and Prune raise one signal each. Clearing the list goes unnoticed until Prune.
    EXPECT_EQ(changed.count(), 2);
}
