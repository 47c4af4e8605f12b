/*
 * Turns the state of a folder into download activities. Settings decide whether the folder is
 * watched; watcher events and a repeating timer ask for scans, which list the folder in the
 * background and hand the listing back to the tracker. What the tracker reports then shows or
 * hides the downloading activity and may put up a result card, which a phase clock takes down
 * again. A generation number, raised whenever monitoring starts or stops, keeps a late listing
 * from reaching a tracker that has been reset since.
 */
#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadsService.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

DownloadsListing ListingOf(const QString& folder, const std::vector<FolderFile>& files, Instant utcNow,
                           double now)
{
    const QDir directory(folder);
    DownloadsListing listing;
    for (const FolderFile& file : files) {
        const bool partial = PartialDownloadName::IsPartial(file.Name);
        if (file.Hidden && !partial)
            continue;
        if (partial) {
            // The live length is preferred for a file still being written; the listed length is
            // only the fallback when none can be had.
            const auto live = DownloadsFolder::LiveLength(directory.filePath(file.Name));
            listing.Partials[file.Name] = {live.value_or(file.Length), std::nullopt};
        } else if (file.Length > 0) {
            // Moves the file's wall-clock time onto the tracker's clock through its age: with now
            // at 500 and a file touched 20 s ago, the entry gets 480.
            const double age = std::chrono::duration<double>(utcNow - file.Touched).count();
            listing.Files[file.Name] = {now - age, file.Length};
        }
    }
    return listing;
}

DownloadsService::DownloadsService(ActiveLiveActivities& active, const ILiveActivitySettingsSource& settings,
                                   std::function<double()> clock, std::optional<QString> folder)
    : active_(active), settings_(settings), clock_(std::move(clock)), givenFolder_(std::move(folder))
{
    // The card's time running out takes the same path as a dismissal by hand.
    connect(&phase_, &PhaseClock::PhaseChanged, this, [this] {
        if (phase_.Phase() == ActivityPhase::Gone)
            DismissResult();
    });
}

DownloadsService::~DownloadsService()
{
    disconnect(settingsChanged_);
}

void DownloadsService::Start()
{
    if (started_)
        return;
    started_ = true;
    settingsChanged_ =
        connect(&settings_, &ILiveActivitySettingsSource::Changed, this, &DownloadsService::ApplySettings);
    ApplySettings();
}

void DownloadsService::Stop()
{
    if (!started_)
        return;
    started_ = false;
    disconnect(settingsChanged_);
    StopMonitoring();
    DismissResult();
}

void DownloadsService::ApplySettings()
{
    // One switch covers both download activities.
    const LiveActivitiesSettings activities = settings_.LiveActivities();
    const bool on = activities.Enabled &&
                    std::ranges::find(activities.EnabledLiveActivities, LiveActivity::FileDownloadResult) !=
                        activities.EnabledLiveActivities.end();
    if (on)
        StartMonitoring();
    else
        StopMonitoring();
}

void DownloadsService::StartMonitoring()
{
    // Every settings change ends up here while the feature is on, so a running watcher must be
    // left alone, or the tracker would lose its downloads.
    if (watcher_)
        return;
    const std::optional<QString> folder = givenFolder_ ? givenFolder_ : DownloadsFolder::Find();
    if (!folder || !QFileInfo(*folder).isDir()) {
        Log::Info("downloads: no Downloads folder");
        return;
    }
    folder_ = *folder;
    // Listings requested before this point belong to an earlier watch and will be dropped in Scan.
    ++generation_;
    tracker_.Reset();
    try {
        watcher_ = FolderWatcher::Create(folder_);
    } catch (const std::exception& error) {
        Log::Info("downloads: cannot watch {0}: {1}", folder_, QString::fromUtf8(error.what()));
        // With no watcher, monitoring counts as off, so the next settings change tries again.
        watcher_.reset();
        return;
    }
    connect(watcher_.get(), &FolderWatcher::Changed, this, &DownloadsService::OnFolderEvent);
    connect(watcher_.get(), &FolderWatcher::Failed, this,
            [](const QString& message) { Log::Info("downloads: watcher error: {0}", message); });
    Scan();
}

void DownloadsService::StopMonitoring()
{
    ++generation_;
    watcher_.reset();
    scanTimer_.Stop();
    settleTimer_.Stop();
    // Reset's result limits the hiding and the signal to the case where the tracker had something
    // to end. A result card is left standing here; Stop dismisses it separately.
    if (tracker_.Reset()) {
        active_.Hide(LiveActivity::FileDownloading);
        emit Changed();
    }
}

void DownloadsService::OnFolderEvent()
{
    // Later events do not restart a running timer, so a steady stream of writes delays the scan by
    // at most Settle instead of putting it off for good.
    if (watcher_ && !settleTimer_.IsRunning())
        settleTimer_.Start(Settle, [this] { Scan(); });
}

void DownloadsService::Scan()
{
    if (!watcher_ || folder_.isEmpty())
        return;
    // However many requests arrive during a listing, they collapse into one further scan when it
    // ends.
    if (scanning_) {
        scanWanted_ = true;
        return;
    }
    scanning_ = true;
    const std::uint32_t generation = generation_;
    const double now = clock_();
    const auto finish = [this](std::optional<DownloadsListing> listing, std::uint32_t generation) {
        scanning_ = false;
        // A stale or failed listing is skipped, but scanning_ is still cleared and a waiting
        // request still served; otherwise no scan could run again. If monitoring has stopped, that
        // Scan returns at once.
        if (generation == generation_ && listing)
            Apply(*listing);
        if (scanWanted_) {
            scanWanted_ = false;
            Scan();
        }
    };
    RunInBackground(
        *this,
        [folder = folder_, now]() -> std::optional<DownloadsListing> {
            try {
                return ListingOf(folder, DownloadsFolder::List(folder), VorleQuib::Now(), now);
            } catch (const FolderError&) {
                // A folder that cannot be read this time yields no listing; the next scan tries again.
                return std::nullopt;
            }
        },
        [finish, generation](std::optional<DownloadsListing> listing) {
            finish(std::move(listing), generation);
        },
        [finish, generation](const std::exception&) { finish(std::nullopt, generation); });
}

void DownloadsService::Apply(const DownloadsListing& listing)
{
    ++scans_;
    const DownloadsUpdate update = tracker_.Apply(listing, clock_());
    if (update.Started) {
        active_.Show(LiveActivity::FileDownloading);
        // Partial files are polled as well, so progress does not depend on watcher events alone.
        scanTimer_.Repeat(ScanInterval, [this] { Scan(); });
    } else if (update.Ended) {
        active_.Hide(LiveActivity::FileDownloading);
        scanTimer_.Stop();
    }
    if (update.Finished && settings_.Downloads().ShowsCompletionCard && watcher_) {
        QString folder = QDir::fromNativeSeparators(folder_);
        // Trailing slashes would leave the name empty: "/home/me/Downloads/" must yield
        // "Downloads". The size check keeps a bare "/" intact.
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        result_ = DownloadResult{update.Finished->FileName, QDir(folder_).filePath(update.Finished->FileName),
                                 update.Finished->Size, update.FinishedCount,
                                 folder.mid(folder.lastIndexOf(u'/') + 1)};
        active_.ReleaseHeldBack();
        active_.Show(LiveActivity::FileDownloadResult);
        ActivityTimeline timeline;
        timeline.Start = CardTime;
        // A newer result replaces the one on show and starts the card's time afresh.
        phase_.Start(timeline);
    }
    emit Changed();
}

void DownloadsService::DismissResult()
{
    phase_.Cancel();
    // Without a card there is nothing to hide, so repeated calls raise no signal.
    if (!result_)
        return;
    // Cleared before the hiding and the signal, so that listeners already find no result.
    result_.reset();
    active_.Hide(LiveActivity::FileDownloadResult);
    emit Changed();
}

void DownloadsService::RevealResult()
{
    // When the file is gone the card stays up until its time runs out or it is dismissed.
    if (!result_ || !QFileInfo(result_->FilePath).isFile())
        return;
    DownloadsFolder::Reveal(
        result_->FilePath, [](const QString& message) { Log::Info("downloads: reveal failed: {0}", message); });
    // The card comes down whether or not the reveal succeeds; a failure is only logged.
    DismissResult();
}

} // namespace VorleQuib
