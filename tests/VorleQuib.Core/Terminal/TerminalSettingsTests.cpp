/*
 * Checks how terminal settings are read from JSON, limited when used and written back, and which
 * colours and sizes follow from them. Stored values stay as the user left them; the limits apply
 * in the getters.
 */
#include "VorleQuib.Core/Terminal/TerminalSettings.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(TerminalSettings, ReadsDefaultsLimitsAndNamesAsStored)
{
    // Goes through the repairing reader, so a bad field falls back to its default and the rest is
    // kept.
    const auto read = [](const char* text) { return FromJsonRepaired<TerminalSettings>(Json::Parse(text)); };
    const TerminalSettings empty = read("{}");
    EXPECT_EQ(empty, TerminalSettings{});
    EXPECT_FALSE(empty.Enabled);
    EXPECT_TRUE(empty.ShowInMenu && empty.CursorBlinks && empty.OptionAsMeta && empty.KeepRunningWhenClosed);

    const TerminalSettings stored = read(R"({"fontSize": 30, "scrollbackLines": 100, "theme": "midnight",
                                             "cursorShape": 1, "panelSize": "large"})");
    EXPECT_EQ(stored.FontSize, 30);
    // Sizes outside the range move to its nearer end: 30 gives 20 and 4.5 gives 9. In the same way
    // 100 lines of scrollback become 500.
    EXPECT_EQ(stored.ClampedFontSize(), 20);
    EXPECT_EQ(read(R"({"fontSize": 4.5})").ClampedFontSize(), 9);
    EXPECT_EQ(stored.EffectiveScrollback(), 500);
    EXPECT_EQ(read(R"({"scrollbackLines": 50000})").EffectiveScrollback(), 50000);
    EXPECT_EQ(stored.Theme, TerminalTheme::Midnight);
    // A number in place of a name is not read; the field keeps its default.
    EXPECT_EQ(stored.CursorShape, TerminalCursorShape::Block);
    EXPECT_EQ(TerminalLayout::PanelSize(stored), (Size2{820, 412}));

    // Writes 30 and 100 as stored, not the limited 20 and 500. The unread cursor shape comes out
    // as the default's name.
    EXPECT_EQ(ToJson(stored).Write(),
              R"({"enabled":false,"showInMenu":true,"shellPath":"","startDirectory":"","fontSize":30,)"
              R"("theme":"midnight","cursorShape":"block","cursorBlinks":true,"panelSize":"large",)"
              R"("scrollbackLines":100,"optionAsMeta":true,"keepRunningWhenClosed":true})");
}

TEST(TerminalSettings, GivesThemeColoursAndSizes)
{
    // Channels are limited to 0 to 1 before scaling: 1.2 gives ff, -0.1 gives 00, and 0.5 is
    // 127.5, rounded up to 80.
    EXPECT_EQ((TerminalColor{1.2, -0.1, 0.5}).Hex(), "#ff0080");
    // No background is a valid answer, so callers must test for it before use. An unknown theme
    // number gets the same answer.
    EXPECT_FALSE(TerminalThemes::Background(TerminalTheme::Vorle));
    EXPECT_FALSE(TerminalThemes::Background(TerminalTheme(9)));
    const struct {
        TerminalTheme theme;
        const char *background, *foreground, *cursor;
    } themes[] = {
        {TerminalTheme::Midnight, "#0d0f1c", "#c7d4f5", "#599eff"},
        {TerminalTheme::Ocean, "#0a1c2b", "#bfe6f2", "#66d9f2"},
        {TerminalTheme::Solarized, "#002b36", "#829496", "#b58a00"},
        {TerminalTheme::Matrix, "#030a05", "#4cf273", "#66ff80"},
    };
    for (const auto& [theme, background, foreground, cursor] : themes) {
        EXPECT_EQ(TerminalThemes::Background(theme)->Hex(), background);
        EXPECT_EQ(TerminalThemes::Foreground(theme).Hex(), foreground);
        EXPECT_EQ(TerminalThemes::Cursor(theme).Hex(), cursor);
    }
    EXPECT_EQ(TerminalThemes::Foreground(TerminalTheme::Vorle).Hex(), "#ebebeb");
    EXPECT_EQ(TerminalLayout::BodySize(TerminalPanelSize::Small), (Size2{560, 230}));
    // An unknown panel size falls back to a fixed size instead of failing.
    EXPECT_EQ(TerminalLayout::BodySize(TerminalPanelSize(7)), (Size2{680, 300}));
}
