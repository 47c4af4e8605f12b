#include "VorleQuib.Core/Tray/QuibVideoHistory.h"
#include "VorleQuib.Core/Tray/QuibVideoOutput.h"
#include "VorleQuib.Core/Tray/QuibVideoText.h"
#include "support/Support.h"

#include <QDir>

using namespace VorleQuib;

namespace {

QString Progress(const QString& fields)
{
    return "__QV_VIDEO_PROGRESS__" + fields;
}

} // namespace

TEST(QuibVideoOutputParser, ReadsProgressLines)
{
    const struct {
        QString line;
        std::optional<double> percent;
        std::optional<std::int64_t> total;
    } cases[] = {
        {Progress("  42.5%\t10\t100\tNA\t5\t3\t\"a.mp4\""), 42.5, 100},
        {Progress("NA\t10\tNA\t1048576.0\tNA\tNA\tNA"), std::nullopt, 1048576},
        {Progress("150%\t1\t2\t3\t4\t5\t6"), 100, 2},
        {Progress("1,5%\t1\t1,000\t2e3\t4\t5\t6"), std::nullopt, 2000},
    };
    for (const auto& [line, percent, total] : cases) {
        const auto stage = QuibVideoOutputParser::Stage(line + "\r");
        ASSERT_TRUE(stage && stage->Sample) << line;
        EXPECT_EQ(stage->Kind, QuibVideoStageKind::Downloading);
        EXPECT_EQ(stage->Sample->Percentage, percent) << line;
        EXPECT_EQ(stage->Sample->TotalBytes, total) << line;
    }
    EXPECT_EQ(QuibVideoOutputParser::Stage(Progress("1\t2\t3\t4\t5\t6\t\"a.mp4\""))->Sample->File, "a.mp4");
    EXPECT_FALSE(QuibVideoOutputParser::Stage(Progress("1\t2\t3\t4\t5\t6")));
    EXPECT_FALSE(QuibVideoOutputParser::Stage(Progress("1\t2\t3\t4\t5\t6\t7\t8")));
    EXPECT_EQ(QuibVideoOutputParser::Stage("__QV_VIDEO_POSTPROCESS__started\tMerger")->Kind,
              QuibVideoStageKind::Converting);
    EXPECT_FALSE(QuibVideoOutputParser::Stage("[download] 5% of 10MiB"));
}

TEST(QuibVideoOutputParser, ReadsTheInfoLine)
{
    const auto info = QuibVideoOutputParser::Stage(
        "__QV_VIDEO_INFO__\"A \\\"quoted\\\" title\"\t\"https://i.example/t.jpg\"\t\"Vimeo\"\tNA\t12.5\t"
        "[1000, null, 2500.7]\t9000");
    ASSERT_TRUE(info && info->Info);
    EXPECT_EQ(info->Info->Title, "A \"quoted\" title");
    EXPECT_EQ(info->Info->ThumbnailUrl, QUrl("https://i.example/t.jpg"));
    EXPECT_EQ(info->Info->Site, "Vimeo");
    EXPECT_FALSE(info->Info->Uploader);
    EXPECT_EQ(info->Info->Duration, 12.5);
    EXPECT_EQ(info->Info->StreamSizes, (std::vector<std::int64_t>{1000, 2500}));

    const auto single =
        QuibVideoOutputParser::Stage("__QV_VIDEO_INFO__NA\t\"not a link\"\tNA\tNA\tNA\tNA\t9000");
    EXPECT_FALSE(single->Info->Title);
    EXPECT_FALSE(single->Info->ThumbnailUrl);
    EXPECT_EQ(single->Info->StreamSizes, (std::vector<std::int64_t>{9000}));
}

TEST(QuibVideoOutputParser, ConfirmsOnlyANonEmptyFile)
{
    TempFolder folder;
    const QString full = folder.Write("v.mp4", "data");
    const QString empty = folder.Write("e.mp4", "");
    const QString output = "x\r\n__QV_VIDEO_PATH__" + full + "\n__QV_VIDEO_PATH__" + empty + "\n";
    EXPECT_EQ(QuibVideoOutputParser::OutputPath(output), full);
    EXPECT_EQ(QuibVideoOutputParser::ConfirmedOutputPath(output), QFileInfo(full).absoluteFilePath());
    EXPECT_FALSE(QuibVideoOutputParser::ConfirmedOutputPath("__QV_VIDEO_PATH__" + empty));
    EXPECT_FALSE(QuibVideoOutputParser::ConfirmedOutputPath("nothing"));
}

TEST(QuibVideoProgressTracker, MergesStreamsWithoutGoingBack)
{
    QuibVideoProgressTracker sized;
    sized.SetExpectedSizes({60'000'000, 40'000'000});
    const auto sample = [](const char* file, std::int64_t bytes) {
        return QuibVideoProgressSample{std::nullopt, bytes, std::nullopt, std::nullopt, std::nullopt, file};
    };
    EXPECT_DOUBLE_EQ(*sized.Add(sample("v", 30'000'000)).Fraction, 0.3);
    EXPECT_DOUBLE_EQ(*sized.Add(sample("v", 60'000'000)).Fraction, 0.6);
    EXPECT_DOUBLE_EQ(*sized.Add(sample("a", 0)).Fraction, 0.6);
    const auto last = sized.Add(sample("a", 40'000'000));
    EXPECT_DOUBLE_EQ(*last.Fraction, 1.0);
    EXPECT_EQ(last.TotalBytes, 100'000'000);

    QuibVideoProgressTracker percents;
    const auto percent = [](const char* file, double value) {
        return QuibVideoProgressSample{value, std::nullopt, std::nullopt, std::nullopt, std::nullopt, file};
    };
    EXPECT_DOUBLE_EQ(*percents.Add(percent("v", 50)).Fraction, 0.5);
    EXPECT_DOUBLE_EQ(*percents.Add(percent("a", 10)).Fraction, 0.55);
    EXPECT_DOUBLE_EQ(*percents.Add(percent("a", 0)).Fraction, 0.55);
    EXPECT_FALSE(percents.Add(QuibVideoProgressSample{}).Fraction);
}

TEST(QuibVideoProgressTracker, HoldsSizesFromTheSiteAtTheLimitWhenTheyAddUp)
{
    // The sizes come from the site's own data: two streams each said to be as large as a count can be.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    QuibVideoProgressTracker tracker;
    tracker.SetExpectedSizes({most, most});
    const auto sample = [](const char* file, std::int64_t bytes) {
        return QuibVideoProgressSample{std::nullopt, bytes, bytes, std::nullopt, std::nullopt, file};
    };
    for (const auto& [file, bytes] : {std::pair{"v", most}, {"a", most}, {"a", std::int64_t(1)}}) {
        const auto result = tracker.Add(sample(file, bytes));
        EXPECT_EQ(result.TotalBytes, most) << file;
        EXPECT_EQ(result.DownloadedBytes, most) << file;
        EXPECT_EQ(result.Fraction, 1.0) << file;
    }
}

TEST(QuibVideoQueue, RefusesTheRunningAndWaitingLinks)
{
    QuibVideoQueue<int> queue;
    EXPECT_TRUE(queue.Enqueue(1, "a", std::nullopt));
    EXPECT_FALSE(queue.Enqueue(2, "a", std::nullopt));
    EXPECT_FALSE(queue.Enqueue(3, "b", QString("b")));
    EXPECT_TRUE(queue.Enqueue(4, "c", QString("b")));
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.TryDequeue(), 1);
    EXPECT_EQ(queue.TryDequeue(), 4);
    EXPECT_FALSE(queue.TryDequeue());
}

TEST(QuibVideoHistoryStore, KeepsTwentyNewestOncePerFile)
{
    TempFolder folder;
    ManualClock clock;
    QuibVideoHistoryStore store(folder.Path("quib_video_history.json"), PathRules::ForWindows());
    std::vector<QuibVideoHistoryItem> list;
    for (int i = 0; i < 21; ++i) {
        clock.Advance(1s);
        list = store.Record(
            *QuibVideoHistoryItem::Make(folder.Write(QString("v%1.mp4").arg(i), "x"), clock.Time), list);
    }
    EXPECT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front().FileName(), "v20.mp4");
    EXPECT_EQ(list.back().FileName(), "v1.mp4");
    clock.Advance(1s);
    auto again = *QuibVideoHistoryItem::Make(folder.Path("v5.mp4"), clock.Time);
    again.Path = again.Path.toUpper();
    list = store.Record(again, list);
    EXPECT_EQ(list.size(), 20u);
    EXPECT_EQ(store.Load(), list);
    EXPECT_FALSE(QuibVideoHistoryItem::Make(folder.Write("empty.mp4", "")));
}

TEST(QuibVideoHistoryStore, KeepsAnUnreadableFileAsideBeforeSaving)
{
    TempFolder folder;
    folder.Write("h.json", "[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"path\":\"\",\"fileSize\":1,"
                           "\"completedAt\":\"2026-03-02T12:00:00.0000000+00:00\"}]");
    QuibVideoHistoryStore store(folder.Path("h.json"));
    EXPECT_TRUE(store.Load().empty());

    folder.Write("h.json", "[{ broken");
    EXPECT_TRUE(store.Load().empty());
    EXPECT_EQ(folder.Read("h.json"), "[{ broken");
    store.Record(*QuibVideoHistoryItem::Make(folder.Write("v.mp4", "x")), {});
    EXPECT_EQ(store.Load().size(), 1u);
    const QStringList kept = QDir(folder.Path()).entryList({"h.json.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(folder.Read(kept[0]), "[{ broken");
}

TEST(QuibVideoText, FormatsProgressAndResults)
{
    EXPECT_EQ(QuibVideoText::Short(59.2), (ShortDuration{60, DurationUnit::Seconds}));
    EXPECT_EQ(QuibVideoText::Short(60), (ShortDuration{1, DurationUnit::Minutes}));
    EXPECT_EQ(QuibVideoText::Short(3599), (ShortDuration{60, DurationUnit::Minutes}));
    EXPECT_EQ(QuibVideoText::Short(3601), (ShortDuration{2, DurationUnit::Hours}));
    EXPECT_EQ(QuibVideoText::Short(1e16).Value, std::numeric_limits<int>::max());
    EXPECT_EQ(QuibVideoText::Percent(0.125), "12%");
    EXPECT_EQ(QuibVideoText::Percent(0.135), "14%");

    const auto bytes = [](std::int64_t n) { return QString::number(n) + "B"; };
    const auto left = [](double s) { return QString::number(s) + "s"; };
    EXPECT_EQ(QuibVideoText::ProgressDetail(5, 10, 2.0, 3.0, left, bytes), "5B / 10B \u00b7 2B/s \u00b7 3s");
    EXPECT_EQ(QuibVideoText::ProgressDetail(5, std::nullopt, 0.5, 0.0, left, bytes), "5B");
    EXPECT_EQ(QuibVideoText::ProgressDetail({}, {}, {}, {}, left, bytes), "");

    EXPECT_EQ(QuibVideoText::FallbackTitle(QUrl("https://WWW.vimeo.com/1")), "vimeo.com");
    EXPECT_EQ(QuibVideoText::FallbackTitle(QUrl("https://m.youtube.com/1")), "m.youtube.com");
    EXPECT_EQ(QuibVideoText::FallbackTitle(QUrl("https://www.xn--bcher-kva.de/v")),
              QString::fromUtf8("bücher.de"));
    EXPECT_EQ(QuibVideoResultText::Detail("", "12 MB", QString("C:\\Users\\a\\Downloads\\v.mp4")),
              "12 MB \u00b7 Downloads");
    EXPECT_EQ(QuibVideoResultText::FirstLine(QString("\n \r\nWARNING: x\nERROR: y")), "WARNING: x");
    EXPECT_FALSE(QuibVideoResultText::FirstLine(QString(" \n")));
}

TEST(QuibVideoText, CutsEveryAddressInALogLineToItsHost)
{
    const struct {
        const char* message;
        const char* logged;
    } cases[] = {
        {"ERROR: [generic] https://user:secret@cdn.example.com/v?token=abc: HTTP 403",
         "ERROR: [generic] cdn.example.com: HTTP 403"},
        {"see 'http://127.0.0.1:8080/a?sig=1' and HTTPS://Vimeo.com/1#t", "see '127.0.0.1' and vimeo.com"},
        {"no address here", "no address here"},
    };
    for (const auto& [message, logged] : cases)
        EXPECT_EQ(QuibVideoText::HostsOnly(message), logged) << message;
}
