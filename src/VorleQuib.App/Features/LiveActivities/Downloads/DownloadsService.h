#pragma once

#include "VorleQuib.Core/Downloads/DownloadsTracker.h"
#include "VorleQuib.Core/LiveActivities/ActiveLiveActivities.h"
#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"

#include "VorleQuib.Core/Basics/Timer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

/// The finished download that the completion card shows.
struct DownloadResult {
    QString FileName;
    QString FilePath;
    std::int64_t Size = 0;
    /// How many downloads finished together.
    int Count = 1;
    /// The folder's own name, normally "Downloads".
    QString FolderName;

    bool operator==(const DownloadResult&) const = default;
};

/// The listing of the folder as the tracker reads it: partial files with their live length, finished files
/// that have content, with their times on the tracker's clock. Hidden files count only as partials.
DownloadsListing ListingOf(const QString& folder, const std::vector<FolderFile>& files, Instant utcNow,
                           double now);

/// Watches the downloads folder for browsers' downloads: the downloading activity while partial files grow
/// there, and a card for the file that a download became. Reads the folder on the pool, one listing at a time.
/// Changed is raised after every listing applied, a dismissed card and monitoring stopped mid-download. UI
/// thread.
class DownloadsService : public QObject {
    Q_OBJECT
public:
    /// Rescans while downloads are in progress.
    static constexpr Seconds ScanInterval{1};
    /// Gathers a burst of file events into one scan.
    static constexpr Seconds Settle{0.12};
    static constexpr Seconds CardTime{3};

    /// `folder` stands in for the user's downloads folder when given.
    DownloadsService(ActiveLiveActivities& active, const ILiveActivitySettingsSource& settings,
                     std::function<double()> clock, std::optional<QString> folder = std::nullopt);
    ~DownloadsService() override;

    void Start();
    void Stop();
    void ApplySettings();
    void DismissResult();
    /// Shows the finished file in the file manager and takes the card down; nothing when the file is gone.
    void RevealResult();

    const DownloadsTracker& Tracker() const { return tracker_; }
    const std::optional<DownloadResult>& Result() const { return result_; }
    bool IsMonitoring() const { return watcher_ != nullptr; }
    /// For tests: how many listings were read.
    int ScanCount() const { return scans_; }

signals:
    void Changed();

private:
    void StartMonitoring();
    void StopMonitoring();
    void OnFolderEvent();
    void Scan();
    void Apply(const DownloadsListing& listing);

    ActiveLiveActivities& active_;
    const ILiveActivitySettingsSource& settings_;
    std::function<double()> clock_;
    std::optional<QString> givenFolder_;
    DownloadsTracker tracker_;
    PhaseClock phase_;
    Timer scanTimer_;
    Timer settleTimer_;
    std::unique_ptr<FolderWatcher> watcher_;
    QString folder_;
    std::optional<DownloadResult> result_;
    std::uint32_t generation_ = 0;
    bool scanning_ = false;
    bool scanWanted_ = false;
    bool started_ = false;
    int scans_ = 0;
    QMetaObject::Connection settingsChanged_;
};

} // namespace VorleQuib
