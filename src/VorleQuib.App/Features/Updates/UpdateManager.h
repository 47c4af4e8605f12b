#pragma once

#include "VorleQuib.Core/Updates/InstalledCopy.h"
#include "VorleQuib.Core/Updates/UpdatePolicy.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

class FileDownload;

/// The program's own installer layer: reads the release feed of a folder or web address, downloads and checks a
/// release, and hands it to the updater, which installs it once this program has ended. Results arrive on the
/// UI thread; a second operation while one runs is the caller's to prevent.
class UpdateManager : public QObject {
    Q_OBJECT
public:
    /// Throws UpdateError when the feed cannot be used.
    UpdateManager(const UpdateFeed& feed, const QString& programFolder);
    ~UpdateManager() override;

    /// False for a copy that was not installed (run from a build folder).
    bool IsInstalled() const { return copy_.has_value(); }
    /// Hands `found` the release downloaded and checked earlier that waits for a restart, or nothing; the
    /// package is checked again on the pool, and the rest of the packages folder is removed.
    void FindUpdatePendingRestart(const QString& current,
                                  std::function<void(std::optional<ReleasePackage>)> found);

    using Failed = std::function<void(const QString& message)>;

    /// Hands `found` the newest release later than `current`, or nothing.
    void CheckForUpdates(const QString& current, std::function<void(std::optional<ReleasePackage>)> found,
                         Failed failed);

    /// Downloads the release into the copy's packages folder and checks it against the feed; `progress` gets
    /// whole percentages.
    void DownloadUpdates(const ReleasePackage& release, std::function<void(int)> progress,
                         std::function<void()> done, Failed failed);

    /// Checks the package again on the pool, then starts the updater, which waits for this process to end,
    /// installs the release and starts the copy again with `restartArguments`; `started` follows.
    void WaitExitThenApplyUpdates(const ReleasePackage& release, const QStringList& restartArguments,
                                  std::function<void()> started, Failed failed);

    /// The name of the feed file of the system this program runs on.
    static QString FeedFileName();

private:
    QString Address(const QString& file) const;
    /// Why the package at a path differs from its release, or nothing.
    using Verification = std::function<std::optional<QString>(const QString& path)>;
    /// Keeps the package as the one that waits for a restart once `verify` finds it whole, alone in the
    /// packages folder; removes it otherwise.
    void Downloaded(const ReleasePackage& release, Verification verify, std::function<void()> done,
                    Failed failed);

    UpdateFeed feed_;
    /// The feed's folder, for a folder feed.
    QString folder_;
    QString programFolder_;
    std::optional<InstalledCopy> copy_;
    std::unique_ptr<FileDownload> download_;
};

} // namespace VorleQuib
