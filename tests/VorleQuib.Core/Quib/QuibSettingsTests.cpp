/*
 * Checks how the settings of the widget row are read from a settings file, and how the row is
 * measured against the width of a display. The reading tests go through the settings store, so its
 * lenient handling and the clamping are covered together. The measuring tests pass widths in
 * directly and count in cells of 50 units.
 */
#include "VorleQuib.Core/Quib/QuibEditing.h"
#include "VorleQuib.Core/Quib/QuibSettings.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

using namespace VorleQuib;
using Id = QuibWidgetId;

namespace {

// Writes a real settings file and loads it, so a test sees what the program would get from disk.
// The settings are returned by value and do not depend on the temporary folder.
QuibSettings Stored(const char* json)
{
    const TempFolder folder;
    folder.Write("settings.json", QString(R"({"quibSettings":%1})").arg(json).toUtf8());
    return SettingsStore::Load(folder.Path("settings.json"))->Get<QuibSettings>("quibSettings");
}

} // namespace

TEST(QuibSettings, ReadsTheRowLenientlyAndWritesCamelCaseNames)
{
    // Names match in any case and duplicates are kept. Of the last five entries a single one gives
    // a widget, Pulse; the others are dropped without costing the rest of the list.
    const QuibSettings read =
        Stored(R"({"enabledWidgets":["Media","media","quickApps","TODOLIST",7,"13","nope",null,{}]})");
    EXPECT_EQ(read.EnabledWidgets,
              (KnownWidgets{Id::Media, Id::Media, Id::QuickApps, Id::TodoList, Id::Pulse}));
    EXPECT_EQ(ToJson(read.EnabledWidgets), Json::Parse(R"(["media","media","quickApps","todoList","pulse"])"));

    // A field of the wrong shape keeps its default; null is an empty row; the others are still read.
    const QuibSettings object = Stored(R"({"enabledWidgets":{},"showDividers":false})");
    EXPECT_EQ(object.EnabledWidgets, QuibSettings::DefaultWidgets());
    EXPECT_FALSE(object.ShowDividers);
    EXPECT_TRUE(Stored(R"({"enabledWidgets":null})").EnabledWidgets.empty());
    EXPECT_THROW(FromJson<KnownWidgets>(Json::Parse("{}")), JsonError);
    // EXPECT_THROW looks at the type alone, so the message is compared in a handler.
    try {
        FromJson<KnownWidgets>(Json::Parse("3"));
    } catch (const JsonError& error) {
        EXPECT_STREQ(error.what(), "Expected a list of widget ids.");
    }
}

TEST(QuibSettings, IsClampedOnEveryRead)
{
    const QuibSettings wide =
        Stored(R"({"size":{"width":{"value":0},"height":{"value":9}},"widgetsPadding":40})");
    // Width 0 is raised to 1, height 9 is lowered to 6, and the padding is held between 0 and 32.
    EXPECT_EQ(wide.Size.Width.Value, 1);
    EXPECT_EQ(wide.Size.Height.Value, 6);
    EXPECT_EQ(wide.WidgetsPadding, 32);
    EXPECT_EQ(Stored(R"({"widgetsPadding":-3})").WidgetsPadding, 0);
    const QuibSettings fresh = Stored("{}");
    EXPECT_EQ(fresh.Size.Height.Value, 2);
    EXPECT_EQ(fresh.EnabledWidgets, (KnownWidgets{Id::Media, Id::Pulse, Id::Timer, Id::TodoList}));
}

TEST(QuibWidgetInfo, CellsRoundHalvesToEvenAndSaturate)
{
    // A cell is 50 wide: 125 / 50 = 2.5 goes to the even 2, and 175 / 50 = 3.5 to the even 4. NaN
    // and 1e12 need their own handling, because converting a double that does not fit an int is
    // undefined in C++.
    const struct {
        double width;
        int cells;
    } cases[] = {{125, 2}, {175, 4}, {575, 12}, {NAN, 0}, {1e12, std::numeric_limits<int>::max()}};
    for (const auto& [width, cells] : cases)
        EXPECT_EQ(QuibWidgetInfo::Cells(width), cells) << width;
    EXPECT_EQ(QuibWidget::DefaultWidth(Id::Timer), 6);
    EXPECT_EQ(QuibWidget::DefaultWidth(Id(99)), 4);
    EXPECT_EQ(QuibWidgetInfo::GlyphCode(Id(99)), 0xE80A);
}

TEST(QuibEditing, FitsTheAvailableWidthOfTheDisplay)
{
    GeneralSettings general;
    general.ContentPadding = 12;
    // 1072 - 2 × (12 + 24) leaves 1000 DIP for the row.
    const double screen = 1072;
    const std::vector<double> four{300, 300, 300, 300};
    // Three widgets take 900 of the 1000, and a fourth would need 1200. The first widget counts
    // even when it is too wide on its own, so a row is never cut down to nothing.
    EXPECT_EQ(QuibEditing::FittingCount(four, screen, general), 3);
    EXPECT_EQ(QuibEditing::FittingCount(std::vector<double>{1200, 100}, screen, general), 1);
    // A screen width of 0 sets no limit, and all four widgets fit.
    EXPECT_EQ(QuibEditing::FittingCount(four, 0, general), 4);
    EXPECT_TRUE(QuibEditing::Fits(std::vector<double>{5000}, screen, general));
    EXPECT_FALSE(QuibEditing::Fits(four, screen, general));
    // The widths are added without gaps: 300 + 300 + 400 is exactly 1000 and fits, one more does
    // not.
    EXPECT_TRUE(QuibEditing::HasRoom(std::vector<double>{300, 300}, 400, screen, general));
    EXPECT_FALSE(QuibEditing::HasRoom(std::vector<double>{300, 300}, 401, screen, general));

    // The pair is used and total cells: 575 / 50 = 11.5 rounds to 12, and 1000 / 50 is 20.
    EXPECT_EQ(QuibEditing::Room(std::vector<double>{575}, screen, general), std::pair(12, 20));
    // 549.99999999 / 50 falls just short of 11. Plain truncation would give 10 and lose a cell to
    // a rounding error.
    EXPECT_EQ(QuibEditing::Room({}, 549.99999999 + 72, general).second, 11);
    // The padding is larger than the screen here, and the negative rest counts as 0 cells.
    EXPECT_EQ(QuibEditing::Room({}, 10, general).second, 0);
    EXPECT_EQ(QuibEditing::Offered().size(), 16u);
    EXPECT_EQ(QuibEditing::Offered().front(), Id::Calendar);
    EXPECT_EQ(QuibEditing::Offered().back(), Id::Screenshot);
}
