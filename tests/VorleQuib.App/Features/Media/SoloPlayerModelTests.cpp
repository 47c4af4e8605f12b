/*
 * Checks the sizes that SoloPlayerModel works out for the player, its lyrics and its sound drawer,
 * and how often it reports a change or asks for a layout. The model gets its row count and its
 * layout request as callbacks, so the tests need no view. Each test goes through one sequence of
 * toggles, and later expectations build on the state that earlier steps left.
 */
#include "VorleQuib.App/Features/Media/SoloPlayerModel.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

struct Model {
    int rows = 0;
    int layouts = 0;
    int changes = 0;
    // Declared after the counters its callbacks use, so that they are initialised first. The row
    // count is asked for through the callback rather than stored here.
    SoloPlayerModel model{[this] { return rows; }, [this] { ++layouts; }};

    Model()
    {
        QObject::connect(&model, &SoloPlayerModel::Changed, [this] { ++changes; });
    }
};

} // namespace

TEST(SoloPlayerModel, SizesThePlayerByLyricsAndDrawer)
{
    Model m;
    SoloPlayerModel& model = m.model;
    EXPECT_EQ(model.Footprint(true), (Size2{400, 174}));
    EXPECT_EQ(model.Footprint(false), (Size2{400, 128}));

    // The open drawer: an empty list is one 56-high line, at most four rows of 36 count.
    model.ToggleSoundDrawer();
    const struct {
        int rows;
        double height;
    } drawers[] = {{0, 56 + 34 + 12}, {1, 36 + 46}, {5, 4 * 36 + 46}};
    // The heights come to 102 for no rows, 82 for one and 4 * 36 + 46 = 190 for five, which makes
    // 276, 256 and 364 with the 174-high player. No RowsChanged call is needed, as the height
    // follows the current row count.
    for (const auto& [rows, height] : drawers) {
        m.rows = rows;
        EXPECT_EQ(model.PanelFootprintHeight(), height) << rows;
        EXPECT_EQ(model.Footprint(true).Height, 174 + height) << rows;
    }

    // The lyrics close the drawer and widen the player, whatever the height.
    model.ToggleLyrics();
    EXPECT_FALSE(model.SoundDrawerOpen());
    EXPECT_EQ(model.Footprint(true), (Size2{643, 174}));
    EXPECT_EQ(model.Footprint(false), (Size2{643, 128}));
    // The drawer can be open under the lyrics, but it adds no height then.
    model.ToggleSoundDrawer();
    EXPECT_TRUE(model.SoundDrawerOpen());
    EXPECT_EQ(model.PanelFootprintHeight(), 0) << "the lyrics take the drawer's place";
}

TEST(SoloPlayerModel, RaisesAndRelaysOutOnlyForRealChanges)
{
    Model m;
    SoloPlayerModel& model = m.model;
    const auto counts = [&] { return std::pair(m.changes, m.layouts); };

    // With the lyrics hidden there is nothing to expand, so this toggle has no effect.
    model.ToggleLyricsExpanded();
    model.DismissLyrics();
    model.CloseSoundDrawer();
    model.RowsChanged();
    EXPECT_EQ(counts(), std::pair(0, 0)) << "nothing to change";

    model.ToggleLyrics();
    model.ToggleLyricsExpanded();
    EXPECT_TRUE(model.LyricsExpanded());
    model.ToggleLyrics();
    EXPECT_FALSE(model.LyricsShown());
    EXPECT_FALSE(model.LyricsExpanded()) << "hiding the lyrics forgets the expansion";
    EXPECT_FALSE(model.SoundDrawerOpen());
    // One change and one layout each for showing, expanding and hiding. Hiding also resets the
    // expansion but does not count twice.
    EXPECT_EQ(counts(), std::pair(3, 3));

    model.ToggleSoundDrawer();
    model.RowsChanged();
    // Opening the drawer makes four of each, and RowsChanged makes five although the row count is
    // still 0: an open drawer is laid out again without comparing counts.
    EXPECT_EQ(counts(), std::pair(5, 5));

    // Closing as a player hides defers the layout to the next turn.
    model.CloseSoundDrawer();
    EXPECT_EQ(counts(), std::pair(6, 5));
    RunPendingEvents();
    EXPECT_EQ(counts(), std::pair(6, 6));
    model.RowsChanged();
    EXPECT_EQ(counts(), std::pair(6, 6)) << "rows matter only to an open drawer";
}
