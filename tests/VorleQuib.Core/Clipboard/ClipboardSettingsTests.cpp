#include "VorleQuib.Core/Clipboard/ClipboardSettings.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(ClipboardSettings, ReadsClampsAndDerivesThePolicy)
{
    const auto read = [](const char* text) {
        return FromJsonRepaired<ClipboardSettings>(Json::Parse(text)).Normalized();
    };
    EXPECT_EQ(read("{}"), ClipboardSettings{});
    EXPECT_EQ(read(R"({"historyLimit": 5})").HistoryLimit, 10);
    EXPECT_EQ(read(R"({"historyLimit": 5000})").HistoryLimit, 1000);
    EXPECT_FALSE(read(R"({"unlimitedHistory": true})").HistoryPolicy().Limit);
    EXPECT_FALSE(read(R"({"retention": "forever"})").HistoryPolicy().MaxAge);
    EXPECT_EQ(read(R"({"retention": "month"})").HistoryPolicy().MaxAge, std::chrono::hours(24 * 30));
    // Numbers in place of names are not read.
    EXPECT_EQ(read(R"({"location": 0, "cardSize": "small"})").Location, ClipboardLocation::Bottom);
    EXPECT_TRUE(read(R"({"location": "vorle"})").ShowsInVorle());
    EXPECT_FALSE(read(R"({"location": "vorle", "enabled": false})").ShowsInVorle());
    EXPECT_EQ(ToJson(ClipboardSettings{}).Write(),
              R"({"enabled":true,"captureEnabled":true,"cardSize":"large","location":"bottom",)"
              R"("showTypeFilters":true,"showCategories":true,"showSourceIcon":true,"hideAfterCopy":true,)"
              R"("focusSearchOnOpen":false,"historyLimit":200,"unlimitedHistory":false,"retention":"forever",)"
              R"("skipConcealed":true,"clearOnQuit":false,)"
              R"("excludedBundleIDs":["KeePass.exe","KeePassXC.exe","1Password.exe","Bitwarden.exe"]})");
}

TEST(ClipboardWidgetSettings, ClampsTheWidthAndTogglesPins)
{
    const auto width = [](int cells) {
        ClipboardWidgetSettings settings;
        settings.Size.Width.Value = cells;
        settings.Size.Height.Value = 3;
        return settings.Clamped().Size;
    };
    EXPECT_EQ(width(2).Width.Value, 4);
    EXPECT_EQ(width(12).Width.Value, 8);
    EXPECT_EQ(width(12).Height.Value, 3);

    const Guid a = NewGuid(), b = NewGuid();
    const ClipboardWidgetSettings pinned = ClipboardWidgetSettings{}.TogglingPin(a).TogglingPin(b);
    EXPECT_EQ(pinned.PinnedItemIDs, (std::vector{b, a}));
    EXPECT_EQ(pinned.TogglingPin(a).PinnedItemIDs, std::vector{b});
    EXPECT_EQ(pinned.Unpinning(NewGuid()), pinned);
}

TEST(ClipboardLayout, SizesCardsPanelsAndShelf)
{
    ClipboardSettings settings;
    EXPECT_EQ(ClipboardLayout::ShelfHeight(settings), 316);
    EXPECT_EQ(ClipboardLayout::PanelHeightFor(settings), 360);
    settings.CardSize = ClipboardCardSize::Small;
    settings.ShowCategories = false;
    EXPECT_EQ(ClipboardLayout::ShelfHeight(settings), 223);
    EXPECT_EQ(ClipboardLayout::PanelHeightFor(settings), 267 - 38);
    EXPECT_EQ(ClipboardLayout::PreviewHeight(ClipboardCardSize::Medium), 97);
    EXPECT_EQ(ClipboardLayout::PanelWidth(200), 240);
    EXPECT_EQ(ClipboardLayout::PanelWidth(3840), 1200);
    EXPECT_EQ(ClipboardLayout::PanelWidth(1000), 952);
}
