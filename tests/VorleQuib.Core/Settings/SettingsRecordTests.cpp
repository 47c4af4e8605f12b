/*
 * Checks the settings records: the exact JSON they write, what they accept when read back, and the
 * values derived from them. Two ways of reading are compared. The strict one throws on a value it
 * cannot use, while the repaired one puts the default in its place and is followed by Normalized,
 * which brings readable values into range. Derived values are written along with the fields but
 * always computed anew.
 */
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/GridSize.h"
#include "VorleQuib.Core/Settings/MediaWidgetSettings.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Adds the braces, so a case lists just the members it is about, and then repairs and normalises.
// The order matters, because Normalized works on a complete record.
GeneralSettings ReadStored(const char* members)
{
    return FromJsonRepaired<GeneralSettings>(Json::Parse(std::string("{") + members + "}")).Normalized();
}

} // namespace

TEST(GeneralSettings, WritesEveryMemberInOrderWithTheDerivedValues)
{
    // Members that are not set here appear with their defaults, so the expected text pins those as
    // well as the names and the order. The last two members are computed: the slowest speed gives
    // the factor 0.65.
    const GeneralSettings settings{.NavigationDockStyle = NavigationDockStyle::InVorle,
                                   .VorleOpenSpeed = VorleOpenSpeed::Slowest,
                                   .SelectedDisplays = {"\\\\.\\DISPLAY2"}};
    EXPECT_EQ(ToJson(settings).Write(),
              R"({"transluscent":false,"glassLevel":0.5,"layoutStyle":"vorle","handleSize":[184,8],)"
              R"("transparentHandle":false,"contentPadding":12,"islandWidthOffset":0,"islandHeightOffset":0,)"
              R"("alwaysOpenVorleOnHover":false,"navigationDockStyle":"inVorle","showFloatingMenuLabels":true,)"
              R"("vorleOpenSpeed":"slowest","showInFullscreen":"vorledScreens","demoMode":false,)"
              R"("enableOnNonVorleScreens":true,"displaySelection":"all",)"
              R"("selectedDisplays":["\\\\.\\DISPLAY2"],"mediaSourcePriority":"automatic",)"
              R"("openSpeedFactor":0.65,"collapsesInFullscreen":true})");
    // The strict read has to accept the extra derived members in its own output, or no written
    // record could be loaded again.
    EXPECT_EQ(FromJson<GeneralSettings>(ToJson(settings)), settings);
}

TEST(GeneralSettings, ReadsStoredValuesNormalized)
{
    // The handle is held to a width of 30 to 250 and a height of 1 to 32, so [10,50] is wrong at
    // both ends and becomes {30, 32}. The glass level stays between 0 and 1. A case that expects
    // {} comes out as the plain defaults: Normalized sets the translucency and the switch for
    // other screens back even though both stored values are readable. One bad entry in the list of
    // displays discards the whole list, while demo mode beside it survives.
    const struct {
        const char* stored;
        GeneralSettings expected;
    } cases[] = {
        {R"("handleSize":[10,50])", {.HandleSize = {30, 32}}},
        {R"("handleSize":[300,0.5])", {.HandleSize = {250, 1}}},
        {R"("glassLevel":1.5,"contentPadding":-4)", {.GlassLevel = 1, .ContentPadding = 0}},
        {R"("glassLevel":-0.2,"islandWidthOffset":99,"islandHeightOffset":-99)",
         {.GlassLevel = 0, .IslandWidthOffset = 80, .IslandHeightOffset = -12}},
        {R"("transluscent":true,"enableOnNonVorleScreens":false)", {}},
        // Derived values are never read back.
        {R"("openSpeedFactor":3,"collapsesInFullscreen":false)", {}},
        {R"("layoutStyle":"PILL","vorleOpenSpeed":"slower")",
         {.LayoutStyle = VorleLayoutStyle::Pill, .VorleOpenSpeed = VorleOpenSpeed::Slower}},
        // What cannot be read takes its default, and only that.
        {R"("handleSize":[1e999,8],"demoMode":true)", {.DemoMode = true}},
        {R"("handleSize":null,"selectedDisplays":null,"demoMode":true)", {.DemoMode = true}},
        {R"("layoutStyle":1,"selectedDisplays":["a",2],"glassLevel":"x","demoMode":true)", {.DemoMode = true}},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(ToJson(ReadStored(stored)), ToJson(expected)) << stored;

    // Handed in by code, a value that is no number takes its default: the store could not write it.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Clamping alone would not do, since comparisons with NaN are false and it would pass straight
    // through. Infinities take the default too and not the nearest limit: the height offset
    // becomes 0 rather than -12.
    const GeneralSettings odd{.GlassLevel = nan,
                              .HandleSize = {nan, std::numeric_limits<double>::infinity()},
                              .ContentPadding = nan,
                              .IslandWidthOffset = nan,
                              .IslandHeightOffset = -std::numeric_limits<double>::infinity()};
    EXPECT_EQ(ToJson(odd.Normalized()), ToJson(GeneralSettings{}));

    // Null where a list or a record belongs is no damage; a number beyond a double is.
    EXPECT_EQ(FromJson<GeneralSettings>(Json::Parse(R"({"handleSize":null,"selectedDisplays":null})")),
              GeneralSettings{});
    EXPECT_THROW(FromJson<GeneralSettings>(Json::Parse(R"({"handleSize":[1e999,8]})")), JsonError);
}

TEST(GeneralSettings, DerivedValuesAndTheAppearanceReset)
{
    // The factor falls as the setting gets slower, with the standard speed at exactly 1.0.
    const struct {
        VorleOpenSpeed speed;
        double factor;
    } speeds[] = {
        {VorleOpenSpeed::Standard, 1.0}, {VorleOpenSpeed::Slower, 0.8}, {VorleOpenSpeed::Slowest, 0.65}};
    for (const auto& [speed, factor] : speeds)
        EXPECT_EQ(GeneralSettings{.VorleOpenSpeed = speed}.OpenSpeedFactor(), factor) << NameOf(speed);

    EXPECT_TRUE(GeneralSettings{.ShowInFullscreen = FullscreenOption::Never}.CollapsesInFullscreen());
    EXPECT_FALSE(GeneralSettings{.ShowInFullscreen = FullscreenOption::AllMonitors}.CollapsesInFullscreen());
    // The fullscreen option is left at its default, which on its own collapses, as the written
    // record above shows. Demo mode overrides it.
    EXPECT_FALSE(GeneralSettings{.DemoMode = true}.CollapsesInFullscreen());

    // Every field set here differs from its default, so a field that is wrongly reset or wrongly
    // kept shows up in the comparison.
    const GeneralSettings changed{.Transluscent = true,
                                  .GlassLevel = 0.9,
                                  .LayoutStyle = VorleLayoutStyle::Pill,
                                  .HandleSize = {200, 10},
                                  .ContentPadding = 20,
                                  .IslandWidthOffset = 5,
                                  .IslandHeightOffset = 5,
                                  .AlwaysOpenVorleOnHover = true,
                                  .NavigationDockStyle = NavigationDockStyle::Dots,
                                  .ShowFloatingMenuLabels = false,
                                  .VorleOpenSpeed = VorleOpenSpeed::Slower,
                                  .DemoMode = true};
    // Glass, padding, offsets, dock style, menu labels and open speed go back to their defaults.
    // The layout style, the handle size, opening on hover and demo mode are kept, so a new field
    // has to be put on one side or the other.
    EXPECT_EQ(changed.WithDefaultAppearance(), (GeneralSettings{.LayoutStyle = VorleLayoutStyle::Pill,
                                                                .HandleSize = {200, 10},
                                                                .AlwaysOpenVorleOnHover = true,
                                                                .DemoMode = true}));
}

TEST(GeneralSettings, ChoosesTheDisplaysToShowOn)
{
    // Display "B" is the one chosen. It is shown even though it is not the primary one, and as
    // long as a chosen display is connected the primary "A" stays empty. When none is, "A" stands
    // in, but another display that was not chosen, "C", does not.
    const GeneralSettings custom{.DisplaySelection = DisplaySelection::Custom, .SelectedDisplays = {"B"}};
    const struct {
        GeneralSettings settings;
        DisplayQuery display;
        bool shows;
    } cases[] = {
        {{}, {"A"}, true},
        {{.EnableOnNonVorleScreens = false}, {"A", true}, false},
        {{.DisplaySelection = DisplaySelection::VorledOnly}, {"A", true}, true},
        {{.DisplaySelection = DisplaySelection::VorledOnly}, {"B", false}, false},
        {custom, {"B", false, true}, true},
        {custom, {"A", true, true}, false},
        // None of the chosen displays is connected: the primary one stands in.
        {custom, {"A", true, false}, true},
        {custom, {"C", false, false}, false},
    };
    for (const auto& [settings, display, shows] : cases)
        EXPECT_EQ(settings.ShowsOn(display), shows) << display.Id << ' ' << NameOf(settings.DisplaySelection);
}

TEST(GridSize, StoresCellsAsObjectsAndAlsoReadsPlainNumbers)
{
    const GridSize size{{11}, {2}};
    // Each cell count is written as an object with one member. Plain numbers are accepted on
    // reading, but writing always gives the object form.
    EXPECT_EQ(ToJson(size).Write(), R"({"width":{"value":11},"height":{"value":2}})");
    EXPECT_EQ(FromJson<GridSize>(Json::Parse(R"({"width":{"value":11},"height":{"value":2}})")), size);
    EXPECT_EQ(FromJson<GridSize>(Json::Parse(R"({"width":11,"height":2})")), size);
    EXPECT_THROW(FromJson<GridSize>(Json::Parse(R"({"width":"wide"})")), JsonError);
    // A cell is 50 points in both directions, so 2 cells give 100.
    EXPECT_EQ((GridSize{{2}, {1}}.Width.ScreenPoints()), 100);
    EXPECT_EQ((GridSize{{2}, {1}}.Height.ScreenPoints()), 50);
}

TEST(MediaWidgetSettings, RoundTripsAndComparesByValue)
{
    // The two fields set here stand beside two left at their defaults, and all four are written,
    // so a stored record does not depend on later defaults.
    const MediaWidgetSettings settings{.ShowLyrics = false, .SoloAction = SoloMediaAction::CopyLink};
    EXPECT_EQ(
        ToJson(settings).Write(),
        R"({"showPlaybackProgress":false,"showAudioSpectrum":true,"showLyrics":false,"soloAction":"copyLink"})");
    EXPECT_EQ(FromJson<MediaWidgetSettings>(ToJson(settings)), settings);
    EXPECT_NE(settings, MediaWidgetSettings{});
}
