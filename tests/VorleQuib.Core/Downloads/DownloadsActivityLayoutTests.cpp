/*
 * Pins the exact texts and widths the downloads activity shows: byte counts in a full and a
 * compact form, percentages, durations, wing widths and shortened file names. The last test covers
 * how the download style is read from and written to JSON.
 */
#include "VorleQuib.Core/Downloads/DownloadsActivityLayout.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::DownloadsActivityLayout;

TEST(DownloadsActivityLayout, WritesByteCountsWithAFullStop)
{
    // Units step by 1024. The compact form moves to the next unit early (1000 B is already 1 KB)
    // and shows a negative count as 0 B. The full form writes 5 GB without a decimal where the
    // compact one writes 5.0 GB, yet keeps 1.5 MB where the compact one rounds to 2 MB.
    const struct {
        std::int64_t bytes;
        const char* full;
        const char* compact;
    } cases[] = {
        {-5, "-5 B", "0 B"},
        {0, "0 B", "0 B"},
        {999, "999 B", "999 B"},
        {1000, "1000 B", "1 KB"},
        {1023, "1023 B", "1 KB"},
        {1536, "2 KB", "2 KB"},
        {1048063, "1023 KB", "1 MB"},
        {1572864, "1.5 MB", "2 MB"},
        {3328599654, "3.1 GB", "3.1 GB"},
        {5368709120, "5 GB", "5.0 GB"},
        {10737418240, "10 GB", "10 GB"},
        {21474836480, "20 GB", "20 GB"},
    };
    for (const auto& [bytes, full, compact] : cases) {
        EXPECT_EQ(ByteCount(bytes), full) << bytes;
        EXPECT_EQ(CompactByteCount(bytes), compact) << bytes;
    }
}

TEST(DownloadsActivityLayout, RoundsPercentHalfAwayAndDurationsUp)
{
    const std::pair<double, const char*> percents[] = {
        {0.005, "1%"}, {0.994, "99%"}, {0.995, "100%"}, {0, "0%"}};
    for (const auto& [fraction, text] : percents)
        EXPECT_EQ(Percent(fraction), text) << fraction;
    // The unit is chosen before rounding up, so 59.2 gives 60s rather than 1m and 3599 gives 60m
    // rather than 1h.
    const std::pair<double, const char*> durations[] = {{0, "0s"},     {59.2, "60s"}, {60, "1m"},  {61, "2m"},
                                                        {3599, "60m"}, {3600, "1h"},  {3601, "2h"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(ShortDuration(seconds), text) << seconds;
    EXPECT_EQ(WingWidth(DownloadsStyle::Ring, true), 54);
    EXPECT_EQ(WingWidth(DownloadsStyle::FileIcon, false), 70);
    EXPECT_EQ(WingWidth(DownloadsStyle::Bar, true), 78);
}

TEST(DownloadsActivityLayout, ShortensInTheMiddleAndKeepsTheExtension)
{
    const QString name = "quarterly-report-for-stress-testing.pdf";
    // The limit of 20 counts the ellipsis: 10 characters from the front, 1 for the ellipsis and 9
    // from the end.
    EXPECT_EQ(MiddleEllipsis(name.right(37), 20), name.right(37).left(10) + QChar(0x2026) + "sting.pdf");
    const QString sixty = QString(56, u'a') + ".pdf";
    const QString cut = MiddleEllipsis(sixty, 53);
    EXPECT_EQ(cut.size(), 53);
    EXPECT_TRUE(cut.endsWith("aaaa.pdf"));
    EXPECT_TRUE(cut.contains(QChar(0x2026)));
    // A limit as small as 4 returns the name uncut.
    EXPECT_EQ(MiddleEllipsis(sixty, 4), sixty);
    // Blanks beside the ellipsis go.
    EXPECT_EQ(MiddleEllipsis("abc   defghij   xyz", 13), QString("abc") + QChar(0x2026) + "xyz");
}

TEST(DownloadsSettings, ReadsStylesByNameOnly)
{
    EXPECT_EQ(FromJson<DownloadsSettings>(Json::Parse(R"({"style": "fileIcon"})")).Style,
              DownloadsStyle::FileIcon);
    EXPECT_EQ(TextOf(*ToJson(DownloadsSettings{DownloadsStyle::Bar}).Find("style")), "bar");
    // A numeric style makes the whole read fail here instead of falling back to a default.
    EXPECT_FALSE(TryFromJson<DownloadsSettings>(Json::Parse(R"({"style": 2})")));
}
