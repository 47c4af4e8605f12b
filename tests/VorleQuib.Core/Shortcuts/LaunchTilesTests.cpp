/*
 * Follows launch tiles from the stored record to the screen: reading and repairing the widget's
 * settings, editing its list, classifying a target, planning its launch, naming it and laying out
 * the tiles. Edits return a changed copy, so a test must assign the result to go on from it.
 * Launch plans learn about the machine through an environment object, here a fixed Windows one.
 */
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Shortcuts/ShortcutTarget.h"
#include "VorleQuib.Core/Shortcuts/ShortcutsLayout.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Reads in two steps: unreadable members are repaired first, then Clamped pulls the numbers into
// their ranges.
ShortcutsWidgetSettings Read(const char* json)
{
    return FromJsonRepaired<ShortcutsWidgetSettings>(Json::Parse(json)).Clamped();
}

// A missing list and an empty one both come out empty here, so this cannot tell them apart.
std::vector<QuickAction> Quick(const ShortcutsWidgetSettings& settings)
{
    return settings.QuickActions ? settings.QuickActions->Items : std::vector<QuickAction>{};
}

// Both existence tests answer no, so a plan has to follow from the target's text alone. WINDIR is
// the one variable known, in any letter case, as on Windows.
TerminalShellEnvironment Windows()
{
    return {.FileExists = [](const QString&) { return false; },
            .DirectoryExists = [](const QString&) { return false; },
            .GetEnvironmentVariable = [](const QString& name) -> std::optional<QString> {
                if (name.compare("WINDIR", Qt::CaseInsensitive) == 0)
                    return QString("C:\\Windows");
                return std::nullopt;
            },
            .Home = "C:\\Users\\Ann",
            .System = ShellSystem::Windows};
}

} // namespace

TEST(ShortcutsWidgetSettings, ReadsUntouchedRecordsAsTheNewWidgetAndRepairsTheRest)
{
    using enum QuickAction;
    const std::vector<QuickAction> defaults{Wifi,          Bluetooth,   AirplaneMode,
                                            Accessibility, EnergySaver, LiveCaptions};
    // A record without quickActions counts as untouched, so even a stored width and button width
    // of 4 become 6 and 2. With the member, though empty, the stored sizes count and are clamped:
    // width 1 to 2 and 20 to 16, button width 0 and -3 to 1. In the last row names match in either
    // case and 1 stands for Bluetooth, while the repeat, the unknown name and 9 are dropped.
    const struct {
        const char* json;
        int width, buttonWidth;
        std::vector<QuickAction> quick;
    } cases[] = {
        {"{}", 6, 2, defaults},
        {R"({"size":{"width":{"value":4},"height":{"value":2}},"shortcutButtonWidth":{"value":4}})", 6, 2,
         defaults},
        {R"({"quickActions":[]})", 4, 4, {}},
        {R"({"size":{"width":1,"height":2},"shortcutButtonWidth":0,"quickActions":[]})", 2, 1, {}},
        {R"({"size":{"width":20,"height":2},"shortcutButtonWidth":-3,"quickActions":[]})", 16, 1, {}},
        {R"({"quickActions":["liveCaptions","wifi",9,"LiveCaptions","nonsense",1]})",
         4,
         4,
         {LiveCaptions, Wifi, Bluetooth}},
    };
    for (const auto& [json, width, buttonWidth, quick] : cases) {
        const ShortcutsWidgetSettings settings = Read(json);
        EXPECT_EQ(settings.Size.Width.Value, width) << json;
        EXPECT_EQ(settings.ShortcutButtonWidth.Value, buttonWidth) << json;
        EXPECT_EQ(Quick(settings), quick) << json;
    }
    // What is written reads back the same, quick actions by their camelCase names.
    const ShortcutsWidgetSettings stored = Read(R"({"quickActions":["energySaver"]})");
    EXPECT_EQ(ToJson(stored).Find("quickActions")->Write(), R"(["energySaver"])");
    // Read without repair or clamping, so the written form must be complete as it stands.
    EXPECT_EQ(FromJson<ShortcutsWidgetSettings>(ToJson(stored)), stored);
}

TEST(ShortcutsWidgetSettings, NamesNewTilesUniquelyAndEditsTheDisplayList)
{
    ShortcutsWidgetSettings settings;
    for (int i = 0; i < 3; ++i)
        settings = settings.Adding({"Notes", "notepad", {}});
    EXPECT_EQ(settings.ShortcutsToDisplay, (QStringList{"Notes", "Notes 2", "Notes 3"}));
    settings = settings.Removing("Notes 2").Adding({"  Notes ", "notepad", {}});
    // The padded name is trimmed first, then takes the free suffix 2 again; the new tile goes to
    // the end and not into the old gap.
    EXPECT_EQ(settings.ShortcutsToDisplay, (QStringList{"Notes", "Notes 3", "Notes 2"}));

    settings = settings.Adding({"  ", "C:\\Tools\\app.exe", "-x"});
    // A blank name is replaced by the target's file name without its extension.
    EXPECT_EQ(settings.Actions.back(), (ShortcutAction{"app", "C:\\Tools\\app.exe", "-x"}));

    EXPECT_EQ(settings.Toggling("nobody"), settings);
    const ShortcutsWidgetSettings twice = settings.Toggling("Notes").Toggling("Notes");
    // Toggling takes a shown tile out and appends a hidden one, so doing it twice moves Notes to
    // the end.
    EXPECT_EQ(twice.ShortcutsToDisplay, (QStringList{"Notes 3", "Notes 2", "app", "Notes"}));

    settings.ShortcutsToDisplay = {"app", "gone", "app"};
    // "gone" has no action and is skipped, while the repeated "app" counts twice. The quick action
    // set below makes the total 3.
    EXPECT_EQ(settings.Displayed().size(), 2U);
    settings.QuickActions = QuickActionList{{QuickAction::Wifi}};
    EXPECT_EQ(settings.TileCount(), 3);
}

TEST(ShortcutsWidgetSettings, AddsQuickTilesInMemberOrder)
{
    using enum QuickAction;
    ShortcutsWidgetSettings settings;
    settings.QuickActions = QuickActionList{{LiveCaptions, Wifi}};
    // Adding sorts the whole list, so the stored LiveCaptions, Wifi does not keep its order.
    EXPECT_EQ(Quick(settings.TogglingQuick(EnergySaver)), (std::vector{Wifi, EnergySaver, LiveCaptions}));
    EXPECT_EQ(Quick(settings.TogglingQuick(Wifi)), (std::vector{LiveCaptions}));
    // Without a list the defaults are what is toggled.
    EXPECT_EQ(Quick(ShortcutsWidgetSettings{}.TogglingQuick(NightLight)).size(), 7U);
}

TEST(ShortcutTarget, ClassifiesPathsAndUris)
{
    using enum ShortcutTargetKind;
    // A colon alone makes no URI. One letter before it is a drive, and a scheme may neither start
    // with a digit nor contain a space, so "1abc:def" and "my app:thing" stay paths. Quotes and
    // blanks around the target are ignored.
    const struct {
        const char* target;
        ShortcutTargetKind kind;
    } cases[] = {
        {"", None},
        {"  \"\"  ", None},
        {"notepad", Path},
        {"C:\\Tools\\app.exe", Path},
        {"x:\\folder", Path},
        {"c:", Path},
        {"x:folder", Path},
        {"%USERPROFILE%\\Documents", Path},
        {"\\\\server\\share", Path},
        {"~/notes.txt", Path},
        {"1abc:def", Path},
        {"my app:thing", Path},
        {"ms-settings:display", Uri},
        {"https://www.example.com/a", Uri},
        {"mailto:ann@example.com", Uri},
        {"\"ms-settings:display\"", Uri},
    };
    for (const auto& [target, kind] : cases)
        EXPECT_EQ(ShortcutTarget::Classify(target), kind) << target;
}

TEST(ShortcutTarget, PlansLaunchesInTheTargetsOwnFolder)
{
    // A plan holds target, arguments and working folder. A URI drops its arguments and has no
    // folder, nor has a bare command such as notepad. Variables are expanded and quotes removed
    // before the folder is taken, and a blank target gives no plan.
    const struct {
        ShortcutAction action;
        std::optional<LaunchPlan> plan;
    } cases[] = {
        {{"n", " ", "x"}, std::nullopt},
        {{"s", "ms-settings:display", "ignored"}, LaunchPlan{"ms-settings:display", {}, std::nullopt}},
        {{"n", "%WINDIR%\\notepad.exe", "  a.txt "},
         LaunchPlan{"C:\\Windows\\notepad.exe", "a.txt", QString("C:\\Windows")}},
        {{"n", "notepad", {}}, LaunchPlan{"notepad", {}, std::nullopt}},
        {{"q", "\"C:\\Program Files\\x.exe\"", {}},
         LaunchPlan{"C:\\Program Files\\x.exe", {}, QString("C:\\Program Files")}},
        // A drive's root keeps its separator.
        {{"r", "C:\\app.exe", {}}, LaunchPlan{"C:\\app.exe", {}, QString("C:\\")}},
        // A leading "~" is the user's folder.
        {{"h", "~\\bin\\tool.exe", {}},
         LaunchPlan{"C:\\Users\\Ann\\bin\\tool.exe", {}, QString("C:\\Users\\Ann\\bin")}},
    };
    for (const auto& [action, plan] : cases)
        EXPECT_EQ(ShortcutTarget::Plan(action, Windows()), plan) << action.ToString();
}

TEST(ShortcutTarget, NamesTilesAfterFilesAndHosts)
{
    const struct {
        const char* target;
        const char* name;
    } cases[] = {
        {"C:\\Tools\\app.exe", "app"},
        {"C:\\Tools\\", "Tools"},
        {"\"/usr/bin/gimp\"", "gimp"},
        {"~/.bashrc", ".bashrc"},
        {"https://www.example.com/page", "example.com"},
        {"https://WWW.example.com", "example.com"},
        {"https://www/", "www"},
        {"ms-settings:display", "ms-settings:display"},
    };
    for (const auto& [target, name] : cases)
        EXPECT_EQ(ShortcutTarget::DefaultName(target), name) << target;
}

TEST(ShortcutsLayout, FitsTilesIntoTheWidget)
{
    // Width 6 at 2 per button gives 3 columns, so 8 tiles need 3 rows. Two rows share the height
    // of 100 with a gap of 8: (100 - 8) / 2 = 46. The third row does not fit.
    const ShortcutsLayout single = ShortcutsLayout::Compute({{6}, {2}}, 2, 8, RowPosition::Single, 100, 12);
    EXPECT_EQ(single.Columns, 3);
    EXPECT_DOUBLE_EQ(single.TileHeight, 46);
    EXPECT_DOUBLE_EQ(single.TileWidth, (300.0 - 16) / 3);
    EXPECT_EQ(single.Rows, 3);
    EXPECT_EQ(single.VisibleRows, 2);
    EXPECT_DOUBLE_EQ(single.VisibleHeight, 100);

    const ShortcutsLayout first = ShortcutsLayout::Compute({{6}, {2}}, 2, 6, RowPosition::First, 153, 12);
    EXPECT_EQ(first.LeadingInset, 0);
    EXPECT_EQ(first.TrailingInset, 12);
    EXPECT_EQ(first.VisibleRows, 2);
    // A button width of 0 and a height that is not a number must still leave one visible row.
    EXPECT_EQ(ShortcutsLayout::Compute({{6}, {2}}, 0, 1, RowPosition::Middle, std::nan(""), 12).VisibleRows, 1);
    for (const int height : {0, -3}) {
        const ShortcutsLayout flat =
            ShortcutsLayout::Compute({{6}, {height}}, 2, 8, RowPosition::Single, 100, 12);
        // At this height three rows fit: 3 * 21 and two gaps of 8 make 79 of the 100.
        EXPECT_EQ(flat.TileHeight, 21) << height;
        EXPECT_EQ(flat.VisibleRows, 3) << height;
    }

    // The bottom corners that follow the panel's outer corners.
    EXPECT_EQ(single.RoundedCorner(2, 0, RowPosition::Single), RowPosition::First);
    // Row 2 is the bottom one. Column 0 follows the left corner and column 2 the right; a widget
    // in the middle of the panel has no corner to follow.
    EXPECT_EQ(single.RoundedCorner(2, 2, RowPosition::Single), RowPosition::Last);
    EXPECT_EQ(single.RoundedCorner(2, 1, RowPosition::Single), std::nullopt);
    EXPECT_EQ(single.RoundedCorner(1, 0, RowPosition::Single), std::nullopt);
    EXPECT_EQ(single.RoundedCorner(2, 0, RowPosition::Middle), std::nullopt);
    const ShortcutsLayout column = ShortcutsLayout::Compute({{2}, {2}}, 2, 1, RowPosition::Single, 100, 12);
    // The only column touches both corners, hence Single.
    EXPECT_EQ(column.RoundedCorner(0, 0, RowPosition::Single), RowPosition::Single);
}
