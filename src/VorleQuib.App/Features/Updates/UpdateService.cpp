/*
 * Runs the update cycle as a small state machine: phase_ is what the views show, and busy_ shuts
 * out a second check or download. Start resolves the feed and creates the manager; the timer or
 * the user then calls CheckAsync, which may go on into DownloadAsync, and InstallAndRelaunch hands
 * over the release. Each path that sets busy_ has to end in Finish, or later checks would be
 * refused for good. Before Start, or when it found no usable feed, there is no manager and these
 * operations do nothing but call `done`.
 */
#include "VorleQuib.App/Features/Updates/UpdateService.h"

#include "VorleQuib.App/Features/Updates/UpdateManager.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Net/WebAddress.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Updates/ProgramVersion.h"

#include <QCoreApplication>

namespace VorleQuib {

namespace {

constexpr Seconds FirstCheckDelay = 8s;
// How often the timer asks whether a check is due, not how often one is made;
// UpdatePolicy::IsCheckDue decides that from the stored date.
constexpr Seconds CheckInterval = 15min;

const QString AutoCheckKey = QStringLiteral("automaticallyChecksForUpdates");
const QString AutoDownloadKey = QStringLiteral("automaticallyDownloadsUpdates");
const QString LastCheckKey = QStringLiteral("lastUpdateCheckDate");

} // namespace

UpdateEnvironment UpdateEnvironment::Default()
{
    UpdateEnvironment environment;
    environment.Arguments = QCoreApplication::arguments();
    // A variable that is not set leaves the optional empty, which differs from one set to an empty
    // string.
    if (qEnvironmentVariableIsSet("VORLEQUIB_UPDATE_FEED"))
        environment.EnvironmentFeed = qEnvironmentVariable("VORLEQUIB_UPDATE_FEED");
    environment.BuiltInFeed = QStringLiteral(VORLEQUIB_UPDATE_FEED_URL);
    environment.ProgramFolder = QCoreApplication::applicationDirPath();
    return environment;
}

UpdateService& UpdateService::Instance()
{
    static UpdateService instance;
    return instance;
}

const QString& UpdateService::CurrentVersion()
{
    return ProgramVersion();
}

// Both are defaulted here and not in the header, where UpdateManager is only declared and its
// unique_ptr could not delete it.
UpdateService::UpdateService() = default;
UpdateService::~UpdateService() = default;

// Keeps a pointer to `settings`, which must therefore outlive the service's use of it. Without a
// feed, with a feed the manager refuses, or in a copy that is not installed, it returns before a
// timer is made.
void UpdateService::Start(SettingsStore& settings, UpdateEnvironment environment)
{
    settings_ = &settings;
    now_ = environment.Now;
    // What an earlier update left behind goes now that this version runs, with or without a feed, on the pool.
    if (const auto copy = InstalledCopy::Locate(environment.ProgramFolder))
        RunInBackground(
            *this, [copy = *copy, folder = environment.ProgramFolder] { copy.RemoveOldVersions(folder); },
            [] {});
    // Kept in a variable of its own because it is used twice: to resolve the feed now, and to pass
    // the same argument to the restarted program.
    const std::optional<QString> feedArgument = UpdatePolicy::FeedArgument(environment.Arguments);
    feed_ = UpdatePolicy::ResolveFeed({feedArgument, environment.EnvironmentFeed, environment.BuiltInFeed});
    // The copy that the updater starts reads the same feed; the environment's it inherits.
    restartArguments_.clear();
    if (feedArgument)
        restartArguments_ << QStringLiteral("--update-feed=") + *feedArgument;
    if (feed_.Kind == UpdateFeedKind::None) {
        Log::Info("updates: no feed configured");
        return;
    }
    try {
        // The constructor throws for a feed it cannot use. manager_ then stays null, and
        // IsInstalled and CanCheck answer false.
        manager_ = std::make_unique<UpdateManager>(feed_, environment.ProgramFolder);
    } catch (const std::exception& error) {
        Log::Info("updates: could not start: {0}", error.what());
        return;
    }
    Log::Info("updates: version {0}, installed={1}, feed={2}", CurrentVersion(),
              manager_->IsInstalled() ? "True" : "False", WebAddress::ForLog(feed_.Location));
    if (!manager_->IsInstalled())
        return;
    manager_->FindUpdatePendingRestart(CurrentVersion(), [this](std::optional<ReleasePackage> pending) {
        // The answer comes from the pool, and a check or download may have begun or ended
        // meanwhile. Its newer state wins and the late answer is dropped.
        if (!pending || busy_ || phase_ == UpdatePhase::Ready)
            return;
        // Kept apart from availableUpdate_, which only a check sets; InstallAndRelaunch falls back
        // on this one.
        pendingRestart_ = std::move(pending);
        availableVersion_ = pendingRestart_->Version;
        error_.clear();
        // Told to no one: the views read it when they are built, so the activity stays hidden for a release
        // that waited across a restart, and About offers its install.
        phase_ = UpdatePhase::Ready;
    });
    checkTimer_ = std::make_unique<Timer>();
    checkTimer_->Start(FirstCheckDelay, [this] { OnTick(); });
}

// Ends the ticks only: a check or download already running goes on. The timer is null if Start
// never ran or returned early.
void UpdateService::Stop()
{
    if (checkTimer_)
        checkTimer_->Stop();
}

void UpdateService::OnTick()
{
    // Set before any return, so that a tick without a check does not end the series. The first
    // tick comes 8 seconds after the start, the next 15 minutes after that.
    checkTimer_->Repeat(CheckInterval, [this] { OnTick(); });
    const auto lastCheck = UpdatePolicy::ParseDate(
        settings_ ? std::optional(settings_->GetValue<QString>(LastCheckKey, QString())) : std::nullopt);
    // In the Ready phase a release already waits for the restart, and another check would replace
    // that phase.
    if (!AutoCheck() || busy_ || phase_ == UpdatePhase::Ready)
        return;
    if (UpdatePolicy::IsCheckDue(lastCheck, now_()))
        CheckAsync(false);
}

bool UpdateService::IsInstalled() const
{
    return manager_ && manager_->IsInstalled();
}

bool UpdateService::CanCheck() const
{
    return IsInstalled() && !busy_;
}

bool UpdateService::AutoCheck() const
{
    // Without a stored choice checks are on, while AutoDownload is off until the user turns it on.
    return settings_ ? settings_->GetValue<bool>(AutoCheckKey, true) : true;
}

void UpdateService::SetAutoCheck(bool on)
{
    if (!settings_)
        return;
    settings_->SetValue(AutoCheckKey, on);
    // Turning checks on again does not bring this back; automatic downloads then have to be chosen
    // anew.
    if (!on)
        settings_->SetValue(AutoDownloadKey, false);
}

bool UpdateService::AutoDownload() const
{
    return settings_ ? settings_->GetValue<bool>(AutoDownloadKey, false) : false;
}

void UpdateService::SetAutoDownload(bool on)
{
    if (settings_)
        settings_->SetValue(AutoDownloadKey, on);
}

void UpdateService::Set(UpdatePhase phase)
{
    // The error text lives only as long as the Failed phase. Callers therefore set error_ first
    // and then call Set with Failed.
    if (phase != UpdatePhase::Failed)
        error_.clear();
    phase_ = phase;
    emit Changed();
}

void UpdateService::Finish(const std::function<void()>& done)
{
    // Cleared before the signal and the callback, so that either may start the next operation. The
    // signal is needed even when the phase stays the same, because CanCheck depends on busy_.
    busy_ = false;
    emit Changed();
    if (done)
        done();
}

void UpdateService::CheckAsync(bool userInitiated, std::function<void()> done)
{
    // `done` is called even when no check starts, so a caller that waits for it is not left
    // hanging.
    if (!manager_ || !manager_->IsInstalled() || busy_) {
        if (done)
            done();
        return;
    }
    busy_ = true;
    // Both are kept for comparison after the check: a silent failure puts the old phase back, and
    // the old version tells whether the release found is news. If the old phase was Failed, its
    // error text survives too, as a background check that fails never clears it.
    const UpdatePhase previousPhase = phase_;
    const std::optional<QString> previousVersion = availableVersion_;
    if (userInitiated) {
        error_.clear();
        phase_ = UpdatePhase::Checking;
        emit Changed();
    }
    // Stored before the check runs, so that a failing check counts as one too.
    if (settings_)
        settings_->SetValue(LastCheckKey, UpdatePolicy::FormatDate(now_()));

    manager_->CheckForUpdates(
        CurrentVersion(),
        [this, userInitiated, previousVersion, done](std::optional<ReleasePackage> offer) {
            // Forgets a release found earlier that the feed no longer offers. pendingRestart_ is
            // left as it is.
            if (!offer) {
                availableUpdate_.reset();
                availableVersion_.reset();
                Set(userInitiated ? UpdatePhase::UpToDate : UpdatePhase::Idle);
                Finish(done);
                return;
            }
            availableUpdate_ = offer;
            availableVersion_ = offer->Version;
            Log::Info("updates: {0} is available", offer->Version);
            error_.clear();
            phase_ = UpdatePhase::Available;
            emit Changed();
            if (!userInitiated) {
                // With no version known, finding 2.1.0 is announced; finding 2.1.0 again at the
                // next check is not.
                if (previousVersion != availableVersion_)
                    emit UpdateAnnounced(offer->Version);
                if (AutoDownload()) {
                    // DownloadAsync refuses to start while busy_ is set, so it is released just
                    // before the call, which sets it again. The download ends with Finish, which
                    // calls this lambda and so Finish once more: Changed is sent twice, `done`
                    // runs once.
                    busy_ = false;
                    DownloadAsync([this, done] { Finish(done); });
                    return;
                }
            }
            Finish(done);
        },
        [this, userInitiated, previousPhase, done](const QString& message) {
            Log::Info("updates: check failed: {0}", message);
            if (userInitiated) {
                error_ = message;
                Set(UpdatePhase::Failed);
            } else {
                // A check the user did not ask for fails out of sight.
                Set(previousPhase);
            }
            Finish(done);
        });
}

void UpdateService::DownloadAsync(std::function<void()> done)
{
    // Needs a release found by a check in this run. One that waited across a restart is already
    // downloaded and does not count.
    if (!manager_ || !availableUpdate_ || busy_) {
        if (done)
            done();
        return;
    }
    busy_ = true;
    progress_ = 0;
    error_.clear();
    phase_ = UpdatePhase::Downloading;
    emit Changed();
    manager_->DownloadUpdates(
        *availableUpdate_,
        [this](int percent) {
            // Skips progress that arrives after the phase has moved on. The first 0 changes
            // nothing either, since progress_ was just set to 0.
            if (phase_ != UpdatePhase::Downloading || percent == progress_)
                return;
            progress_ = percent;
            emit Changed();
        },
        [this, done] {
            Log::Info("updates: {0} downloaded", availableVersion_.value_or(QString()));
            error_.clear();
            phase_ = UpdatePhase::Ready;
            emit Changed();
            Finish(done);
        },
        [this, done](const QString& message) {
            Log::Info("updates: download failed: {0}", message);
            // availableUpdate_ stays set, so the download can be started again without a new
            // check.
            error_ = message;
            Set(UpdatePhase::Failed);
            Finish(done);
        });
}

void UpdateService::InstallAndRelaunch(const std::function<void()>& beforeExit)
{
    if (!manager_)
        return;
    // A release found in this run goes before one that waited across the restart. Whichever is
    // taken, the manager verifies its package before the updater starts.
    const std::optional<ReleasePackage> release = availableUpdate_ ? availableUpdate_ : pendingRestart_;
    if (!release)
        return;
    Log::Info("updates: installing {0}", release->Version);
    manager_->WaitExitThenApplyUpdates(
        *release, restartArguments_,
        [beforeExit] {
            if (beforeExit)
                beforeExit();
        },
        [this](const QString& message) {
            Log::Info("updates: install failed: {0}", message);
            // The program keeps running in this case: `beforeExit` is called only after the
            // updater has started.
            error_ = message;
            Set(UpdatePhase::Failed);
        });
}

} // namespace VorleQuib
