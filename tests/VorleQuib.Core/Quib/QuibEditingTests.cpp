/*
 * Checks the stateless functions behind the row editor: searching and grouping widgets, wrapping
 * cards into lines, changing the row and sizing the editor. The edits take a row of ids and return
 * a new one, so the tests compare whole rows. Positions out of range and ids that are not in the
 * row are settled quietly rather than reported.
 */
#include "VorleQuib.Core/Quib/QuibEditing.h"
#include "support/Support.h"

using namespace VorleQuib;
using Id = QuibWidgetId;
using Row = QuibRowIds;

TEST(QuibEditing, SearchIgnoresCaseAccentsAndTheOrderOfTerms)
{
    EXPECT_EQ(QuibEditing::Fold("Météo"), "meteo");
    EXPECT_EQ(QuibEditing::Fold("ÅBC"), "abc");
    // The query is split at white space and every term has to occur somewhere in the text, so
    // "wea" and "ther" both match "Weather" while the "x" in "wea x" fails. Without terms
    // everything matches. Text and query are both folded, so an accent on either side makes no
    // difference.
    const struct {
        const char* text;
        const char* query;
        bool matches;
    } cases[] = {
        {"Weather", "  WEA   ther ", true},
        {"Weather", "wea x", false},
        {"Clipboard", "", true},
        {"Café", "cafe", true},
        {"Cafe", "café", true},
        {"Volume", "vol", true},
    };
    for (const auto& [text, query, matches] : cases)
        EXPECT_EQ(QuibEditing::Matches(QString::fromUtf8(text), QString::fromUtf8(query)), matches) << query;
    EXPECT_EQ(QuibEditing::Category(Id::QuickApps), QuibWidgetCategory::Productivity);
    EXPECT_EQ(QuibEditing::Category(Id::Activity), QuibWidgetCategory::Productivity);
    // A number cast to an id without a category of its own lands in Productivity instead of
    // failing.
    EXPECT_EQ(QuibEditing::Category(Id(42)), QuibWidgetCategory::Productivity);
    EXPECT_EQ(QuibEditing::Category(Id::Volume), QuibWidgetCategory::Media);
}

TEST(QuibEditing, WrapsCardsIntoLines)
{
    using Lines = std::vector<std::vector<int>>;
    const std::vector<double> three{100, 100, 100};
    // Two cards and one gap need 100 + 14 + 100 = 214, which just fits; at 213 each card takes its
    // own line. A card wider than the line still gets one, with no empty line before it.
    EXPECT_EQ(QuibEditing::Lines(three, 214, 14), (Lines{{0, 1}, {2}}));
    EXPECT_EQ(QuibEditing::Lines(three, 213, 14), (Lines{{0}, {1}, {2}}));
    EXPECT_EQ(QuibEditing::Lines(std::vector<double>{500}, 200, 14), (Lines{{0}}));
    EXPECT_TRUE(QuibEditing::Lines({}, 200, 14).empty());
}

TEST(QuibEditing, EditsReturnNewRows)
{
    // The widget is taken out first and the index then counts in what is left: position 2 of
    // {Timer, Notes} is the end. Inserting a widget that is already there is therefore a move and
    // never doubles it.
    EXPECT_EQ(QuibEditing::Insert({Id::Media, Id::Timer, Id::Notes}, Id::Media, 2),
              (Row{Id::Timer, Id::Notes, Id::Media}));
    EXPECT_EQ(QuibEditing::Insert({Id::Media}, Id::Pulse, 9), (Row{Id::Media, Id::Pulse}));
    EXPECT_EQ(QuibEditing::Insert({Id::Media}, Id::Pulse, -4), (Row{Id::Pulse, Id::Media}));
    // Every occurrence goes, not just the first, because a stored row may hold duplicates.
    EXPECT_EQ(QuibEditing::Remove({Id::Media, Id::Media, Id::Timer}, Id::Media), (Row{Id::Timer}));
    EXPECT_EQ(QuibEditing::MoveBy({Id::Media, Id::Timer, Id::Notes}, Id::Notes, -1),
              (Row{Id::Media, Id::Notes, Id::Timer}));
    // A move past the edge leaves the row as it was, and moving a widget that is not in the row
    // does not add it.
    EXPECT_EQ(QuibEditing::MoveBy({Id::Media, Id::Timer}, Id::Media, -1), (Row{Id::Media, Id::Timer}));
    EXPECT_EQ(QuibEditing::MoveBy({Id::Media}, Id::Notes, 1), (Row{Id::Media}));

    // A drop goes after each card whose middle it has reached. The middles lie at 200 / 2 = 100
    // and 200 + 300 / 2 = 350, so 99 is still before the first card and 100 already after it.
    const std::vector<double> widths{200, 300};
    const struct {
        double x;
        int index;
    } drops[] = {{99, 0}, {100, 1}, {349, 1}, {350, 2}, {-10, 0}};
    for (const auto& [x, index] : drops)
        EXPECT_EQ(QuibEditing::DropIndex(x, widths), index) << x;
    EXPECT_EQ(QuibEditing::DropIndex(50, {}), 0);
}

TEST(QuibEditorLayout, SizesTheEditorTheSheetAndTheCards)
{
    EXPECT_EQ(QuibEditorLayout::Content(300, 125, false), (Size2{560, 203}));
    EXPECT_EQ(QuibEditorLayout::Content(900, 125, true), (Size2{900, 239}));
    EXPECT_EQ(QuibEditorLayout::SheetWidth(1920), 1180);
    EXPECT_EQ(QuibEditorLayout::SheetWidth(1000), 920);
    EXPECT_EQ(QuibEditorLayout::SheetWidth(300), 320);
    // What remains is the screen less the editor and 96 more, held between 240 and 540: 800 - 300
    // - 96 = 404, while 1080 gives 684 and is capped and 500 gives 104 and is raised.
    EXPECT_EQ(QuibEditorLayout::SheetHeight(1080, 300), 540);
    EXPECT_EQ(QuibEditorLayout::SheetHeight(800, 300), 404);
    EXPECT_EQ(QuibEditorLayout::SheetHeight(500, 300), 240);
    EXPECT_EQ(QuibEditorLayout::SheetHeight(720, 251), 373);
    EXPECT_EQ(QuibEditorLayout::CardWidth(250, 1), 170);
    EXPECT_EQ(QuibEditorLayout::CardWidth(100, 0), 150);
    EXPECT_EQ(QuibEditorLayout::CardWidth(250, 3), 222);
    EXPECT_EQ(QuibEditorLayout::CardHeight(125), 175);
}
