#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Updates/ReleaseFeed.h"
#include "VorleQuib.Core/Updates/UpdatePolicy.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

class SettingsStore;
class UpdateManager;

enum class UpdatePhase : std::int32_t {
    /// Nothing to report.
    Idle = 0,
    /// A check the user asked for runs.
    Checking = 1,
    /// A check the user asked for found nothing newer.
    UpToDate = 2,
    Available = 3,
    Downloading = 4,
    /// Downloaded; installed at the restart.
    Ready = 5,
    /// What the user asked for failed; Error says why.
    Failed = 6,
};

/// Where the service finds its feed and its installed copy. The program's own come from Default.
struct UpdateEnvironment {
    QStringList Arguments;
    std::optional<QString> EnvironmentFeed;
    std::optional<QString> BuiltInFeed;
    QString ProgramFolder;
    Clock Now = &VorleQuib::Now;

    static UpdateEnvironment Default();
};

/// Keeps the installed program up to date: checks the feed on a timer and on request, downloads a release
/// found (on request, or by itself when the user allows it), and hands it to the updater at quit. One instance;
/// UI thread. Every step writes one log line.
class UpdateService : public QObject {
    Q_OBJECT
public:
    static UpdateService& Instance();
    /// The program's version as shown.
    static const QString& CurrentVersion();

    UpdateService();
    ~UpdateService() override;

    void Start(SettingsStore& settings, UpdateEnvironment environment = UpdateEnvironment::Default());
    void Stop();

    /// Returns at once when a check or download runs; `done` follows the end of this check.
    void CheckAsync(bool userInitiated, std::function<void()> done = {});
    void DownloadAsync(std::function<void()> done = {});
    /// Hands the downloaded release to the updater, then runs `beforeExit`, which is to end the program.
    void InstallAndRelaunch(const std::function<void()>& beforeExit);
    void Set(UpdatePhase phase);

    bool CanCheck() const;
    bool HasManager() const { return manager_ != nullptr; }
    bool IsInstalled() const;

    bool AutoCheck() const;
    /// Turning automatic checks off turns automatic downloads off too.
    void SetAutoCheck(bool on);
    bool AutoDownload() const;
    void SetAutoDownload(bool on);

    SettingsStore* Settings() const { return settings_; }
    UpdatePhase Phase() const { return phase_; }
    int Progress() const { return progress_; }
    const std::optional<QString>& AvailableVersion() const { return availableVersion_; }
    const QString& Error() const { return error_; }
    bool Busy() const { return busy_; }
    const UpdateFeed& Feed() const { return feed_; }

signals:
    void Changed();
    /// A background check found a version that was not known before.
    void UpdateAnnounced(const QString& version);

private:
    void OnTick();
    void Finish(const std::function<void()>& done);

    SettingsStore* settings_ = nullptr;
    Clock now_ = &VorleQuib::Now;
    std::unique_ptr<Timer> checkTimer_;
    std::unique_ptr<UpdateManager> manager_;
    std::optional<ReleasePackage> availableUpdate_;
    std::optional<ReleasePackage> pendingRestart_;
    std::optional<QString> availableVersion_;
    QString error_;
    UpdatePhase phase_ = UpdatePhase::Idle;
    int progress_ = 0;
    bool busy_ = false;
    UpdateFeed feed_ = UpdateFeed::None;
    /// What the copy started after an install is given.
    QStringList restartArguments_;
};

} // namespace VorleQuib
