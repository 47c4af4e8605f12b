#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadPresenters.h"
#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadProgress.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(DownloadPresenters, SaysWhatArrivedAndFitsTheNameToTheCard)
{
    DownloadsTracker tracker;
    tracker.Apply({}, 0);
    DownloadsListing listing;
    listing.Partials["movie.mkv.part"] = {12 * 1024 * 1024, std::nullopt};
    tracker.Apply(listing, 1);
    EXPECT_EQ(DownloadingPresenter::Status(tracker), "12 MB");
    EXPECT_EQ(DownloadingPresenter::Details(tracker), "movie.mkv · 12 MB");

    listing.Partials["movie.mkv.part"] = {50, 200};
    tracker.Apply(listing, 2);
    EXPECT_EQ(DownloadingPresenter::Status(tracker), "25%");

    EXPECT_EQ(DownloadResultPresenter::NameLength(200), 53);
    EXPECT_EQ(DownloadResultPresenter::NameLength(-200), 8);
}

TEST(DownloadProgress, AppliesOnlyWhatChanged)
{
    DownloadRing ring(19, 2, true);
    EXPECT_EQ(ring.Progress(), std::nullopt);
    EXPECT_DOUBLE_EQ(ring.Ring().Fraction(), 0.3);
    ring.SetProgress(0.5);
    EXPECT_DOUBLE_EQ(ring.Ring().Fraction(), 0.5);
    ring.Ring().SetFraction(0.07);
    ring.SetProgress(0.5);
    EXPECT_DOUBLE_EQ(ring.Ring().Fraction(), 0.07);
    ring.SetProgress(2);
    EXPECT_DOUBLE_EQ(ring.Ring().Fraction(), 1);

    DownloadBar bar(46, 4);
    EXPECT_DOUBLE_EQ(bar.Fill().Width(), 46 * 0.3);
    bar.SetProgress(0);
    EXPECT_DOUBLE_EQ(bar.Fill().Width(), 4);
    bar.SetProgress(0.5);
    EXPECT_DOUBLE_EQ(bar.Fill().Width(), 23);
    EXPECT_FALSE(bar.IsSliding());
}
