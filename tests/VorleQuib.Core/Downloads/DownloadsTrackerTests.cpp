#include "VorleQuib.Core/Downloads/DownloadsTracker.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

/// A listing written as it reads: partials with their sizes, finished files with their times and lengths.
struct Listing {
    Listing& Partial(const QString& name, std::int64_t bytes, std::optional<std::int64_t> total = {})
    {
        value.Partials[name] = {bytes, total};
        return *this;
    }
    Listing& File(const QString& name, double time, std::int64_t length = 100)
    {
        value.Files[name] = {time, length};
        return *this;
    }
    operator const DownloadsListing&() const { return value; }
    DownloadsListing value;
};

} // namespace

TEST(DownloadsTracker, TakesTheFirstListingAsItsBaselineUntilAPartialGrows)
{
    DownloadsTracker tracker;
    auto update = tracker.Apply(Listing().Partial("old.zip.part", 500).File("done.txt", 0), 10);
    EXPECT_FALSE(update.Started);
    EXPECT_TRUE(tracker.Downloads().empty());

    // Unchanged, it is still no download; grown, it is one from then on.
    EXPECT_FALSE(tracker.Apply(Listing().Partial("old.zip.part", 500), 11).Started);
    update = tracker.Apply(Listing().Partial("old.zip.part", 900), 12);
    EXPECT_TRUE(update.Started);
    ASSERT_EQ(tracker.Downloads().size(), 1u);
    EXPECT_EQ(tracker.Downloads()[0].StartedAt, 12);

    // A baseline partial that only went away is never reported as finished.
    DownloadsTracker other;
    other.Apply(Listing().Partial("stale.crdownload", 5), 1);
    update = other.Apply(Listing().File("stale", 2), 2);
    EXPECT_EQ(update.FinishedCount, 0);
    EXPECT_FALSE(update.Ended);
}

TEST(DownloadsTracker, MatchesVanishedPartialsToTheFilesTheyBecame)
{
    const struct {
        const char* what;
        Listing before;
        Listing after;
        std::optional<DownloadsUpdate::FinishedFile> finished;
        int count;
    } cases[] = {
        {"its own name, ignoring case", Listing().Partial("Report.PDF.part", 10),
         Listing().File("report.pdf", 99, 2048), DownloadsUpdate::FinishedFile{"report.pdf", 2048}, 1},
        {"a file older than the download", Listing().Partial("report.pdf.crdownload", 10),
         Listing().File("report.pdf", 90), std::nullopt, 0},
        {"no file at all: cancelled", Listing().Partial("report.pdf.crdownload", 10), Listing(), std::nullopt,
         0},
        {"an unnamed partial takes the newest new file", Listing().Partial("Unconfirmed 123456.crdownload", 10),
         Listing().File("older.iso", 99.5, 1).File("newer.iso", 100, 2),
         DownloadsUpdate::FinishedFile{"newer.iso", 2}, 1},
        {"an unnamed partial that was only renamed", Listing().Partial("Unconfirmed 123456.crdownload", 10),
         Listing().Partial("report.pdf.crdownload", 20).File("other.txt", 100), std::nullopt, 0},
    };
    for (const auto& [what, before, after, finished, count] : cases) {
        DownloadsTracker tracker;
        tracker.Apply(Listing(), 0);
        tracker.Apply(before, 98);
        const auto update = tracker.Apply(after, 100);
        EXPECT_EQ(update.Finished, finished) << what;
        EXPECT_EQ(update.FinishedCount, count) << what;
        EXPECT_EQ(update.Ended, tracker.Downloads().empty()) << what;
    }
}

TEST(DownloadsTracker, CountsEveryFileForOneDownloadOnly)
{
    DownloadsTracker tracker;
    tracker.Apply(Listing().File("known.txt", 0), 0);
    tracker.Apply(Listing().Partial("Unconfirmed 1.crdownload", 1), 10);
    tracker.Apply(Listing().Partial("Unconfirmed 1.crdownload", 1).Partial("report.pdf.crdownload", 1), 11);
    // Both vanish; the unnamed one started first, yet report.pdf is its exact match's, not the newest new file
    // for the unnamed one, and the only new file cannot be counted twice.
    const auto update = tracker.Apply(Listing().File("known.txt", 0).File("report.pdf", 12, 7), 12);
    EXPECT_EQ(update.FinishedCount, 1);
    EXPECT_EQ(update.Finished, (DownloadsUpdate::FinishedFile{"report.pdf", 7}));

    // Two that finish together announce the later one.
    DownloadsTracker two;
    two.Apply(Listing(), 0);
    two.Apply(Listing().Partial("a.zip.part", 1), 10);
    two.Apply(Listing().Partial("a.zip.part", 1).Partial("b.zip.part", 1), 11);
    const auto both = two.Apply(Listing().File("a.zip", 12, 1).File("b.zip", 12, 2), 12);
    EXPECT_EQ(both.FinishedCount, 2);
    EXPECT_EQ(both.Finished, (DownloadsUpdate::FinishedFile{"b.zip", 2}));
    EXPECT_TRUE(both.Ended);
}

TEST(DownloadsTracker, SmoothsTheSpeedAndKnowsTheRestOnlyWithSizes)
{
    DownloadsTracker tracker;
    tracker.Apply(Listing(), 0);
    tracker.Apply(Listing().Partial("a.part", 0, 10000), 1);
    tracker.Apply(Listing().Partial("a.part", 1000, 10000), 2);
    EXPECT_EQ(tracker.BytesPerSecond(), 1000);
    // Samples closer than half a second change nothing.
    tracker.Apply(Listing().Partial("a.part", 5000, 10000), 2.3);
    EXPECT_EQ(tracker.BytesPerSecond(), 1000);
    tracker.Apply(Listing().Partial("a.part", 3000, 10000), 3);
    EXPECT_DOUBLE_EQ(*tracker.BytesPerSecond(), 1000 + 0.4 * (2000 - 1000));
    EXPECT_DOUBLE_EQ(*tracker.Fraction(), 0.3);
    EXPECT_DOUBLE_EQ(*tracker.SecondsLeft(), 7000 / 1400.0);

    // A download without a size leaves fraction and time unknown; a new set of downloads restarts sampling.
    tracker.Apply(Listing().Partial("a.part", 3000, 10000).Partial("b.part", 10), 4);
    EXPECT_EQ(tracker.Fraction(), std::nullopt);
    EXPECT_EQ(tracker.SecondsLeft(), std::nullopt);
    EXPECT_DOUBLE_EQ(*tracker.BytesPerSecond(), 1400);
    EXPECT_EQ(tracker.BytesSoFar(), 3010);

    // A stalled download reads as no speed.
    DownloadsTracker stalled;
    stalled.Apply(Listing(), 0);
    stalled.Apply(Listing().Partial("a.part", 10), 1);
    stalled.Apply(Listing().Partial("a.part", 10), 2);
    EXPECT_EQ(stalled.BytesPerSecond(), std::nullopt);

    EXPECT_TRUE(tracker.Reset());
    EXPECT_FALSE(tracker.Reset());
    EXPECT_FALSE(tracker.Apply(Listing().Partial("a.part", 99999), 5).Started);
}
