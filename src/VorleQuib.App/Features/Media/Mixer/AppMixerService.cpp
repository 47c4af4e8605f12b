/*
 * Keeps a list of application volumes and the output volume in step with the system's audio
 * sessions, and writes the user's changes back. Reads start in Refresh, run on the pool in
 * Work::Read and return through Apply, which signals only if something shown has changed. Writes
 * update the shown value first and then pass through one writer for applications and another for
 * the output. Pool jobs share ownership of Work and lock its gate, while the rows, flags and
 * counters of the service stay outside the jobs. The number of viewers decides whether the poll
 * timer runs.
 */
#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/Audio/AudioSessions.h"

#include "VorleQuib.Core/Basics/Timer.h"

#include <QCoreApplication>

#include <mutex>

namespace VorleQuib {
namespace {

constexpr Seconds PollInterval = 1s;
// In seconds. A read that began before the user's write reached the device would otherwise pull
// the shown volume back.
constexpr double OutputHold = 0.5;
/// More descriptions than this at an insert and the cache starts again.
constexpr std::size_t DescribedLimit = 256;

// Id is what sessions are grouped and volumes are set by; Name is only for display.
struct Described {
    QString Id;
    QString Name;
};

} // namespace

/// What the pool's reads and writes share. Every use holds Gate, so reads and writes never overlap and the
/// descriptions are touched by one thread at a time.
struct AppMixerService::Work {
    explicit Work(std::shared_ptr<AudioSessions> sessions) : Sessions(std::move(sessions)) {}

    /// The application a process belongs to. Keyed by the process's start as well as its id: a new process that
    /// reuses the id of one that ended is described afresh, so that it is neither listed as the old application
    /// nor has the old application's volume set. Both strings are empty for a process that cannot be described.
    Described Describe(std::int32_t processId)
    {
        // Without a start time a reused process id could not be told apart, so the process counts
        // as one that cannot be described.
        const auto started = Sessions->ProcessStartTime(processId);
        if (!started)
            return {};
        const auto key = std::pair{processId, *started};
        if (const auto found = Cache.find(key); found != Cache.end())
            return found->second;
        const auto description = Sessions->DescribeProcess(processId);
        // Failures are not cached, so the next read asks again.
        if (!description || description->ProcessName.isEmpty())
            return {};
        // A process "Player" described as " Music Player " gives the Id "player.exe" and the Name
        // "Music Player"; with a blank description the Name is "Player".
        Described described{description->ProcessName.toLower() + QStringLiteral(".exe"),
                            description->FileDescription.trimmed().isEmpty()
                                ? description->ProcessName
                                : description->FileDescription.trimmed()};
        if (Cache.size() > DescribedLimit)
            Cache.clear();
        Cache.emplace(key, described);
        return described;
    }

    // Runs on the pool with Gate held by the caller. `known` carries the Ids of the rows shown
    // when the read was started.
    Snapshot Read(const QSet<QString>& known, std::int32_t ownProcessId)
    {
        const AudioSessionsReading reading = Sessions->Read();
        std::vector<AudioSessionInfo> sessions;
        for (const AudioSessionEntry& entry : reading.Sessions) {
            const Described described = Describe(entry.ProcessId);
            // A session without an Id could not be matched by a later write, so it is left out.
            if (described.Id.isEmpty())
                continue;
            // Names beginning with "@" point into a program's resources rather than naming it.
            const bool ownName =
                !entry.DisplayName.trimmed().isEmpty() && !entry.DisplayName.startsWith(QChar('@'));
            // Several sessions may carry the same AppKey, for instance those of a program with
            // more than one process. A muted session counts as 0 whatever its stored volume.
            sessions.push_back({.AppKey = described.Id,
                                .Name = ownName ? entry.DisplayName : described.Name,
                                .ProcessId = entry.ProcessId,
                                .IsActive = entry.IsActive,
                                .Volume = entry.Muted ? 0.0 : entry.Volume,
                                .IsSystemSounds = false});
        }
        return {AppVolume::Rows(sessions, known, ownProcessId),
                reading.OutputMuted ? 0.0 : reading.OutputVolume, reading.OutputName};
    }

    std::shared_ptr<AudioSessions> Sessions;
    std::mutex Gate;
    std::map<std::pair<std::int32_t, std::int64_t>, Described> Cache;
};

AppMixerService& AppMixerService::Instance()
{
    // Created at the first use and never deleted, so it is not torn down by static cleanup at
    // exit.
    static AppMixerService* const instance = new AppMixerService(AudioSessions::Create());
    return *instance;
}

AppMixerService::AppMixerService(std::shared_ptr<AudioSessions> sessions)
    : work_(std::make_shared<Work>(std::move(sessions)))
{
    appWriter_ = std::make_unique<LatestWriter<QString, double>>(
        [this](const QString& id, const double& volume, std::function<void()> done) {
            ++writesInFlight_;
            // Both outcomes of the write end here, so the count falls and the writer hears `done`
            // even when the write throws.
            auto finish = [this, done = std::move(done)] {
                --writesInFlight_;
                done();
            };
            RunInBackground(
                *this,
                [work = work_, id, volume] {
                    // The job holds its own reference to Work, which therefore outlives the
                    // service if need be.
                    const std::scoped_lock lock(work->Gate);
                    // The test runs under the lock because Describe uses the cache. Describe must
                    // not lock Gate itself, as a std::mutex cannot be taken twice by one thread.
                    // Matching by Id reaches the sessions of all processes of the application.
                    work->Sessions->SetSessionVolumes(
                        [&](std::int32_t processId) { return work->Describe(processId).Id == id; }, volume);
                },
                finish,
                [id, finish](const std::exception& failure) {
                    Log::Info("mixer: cannot set " + id + ": " + QString::fromUtf8(failure.what()));
                    finish();
                });
        });
    outputWriter_ =
        std::make_unique<CoalescingWriter<double>>([this](const double& volume, std::function<void()> done) {
            // Counted as for the applications, so IsIdle covers both kinds of write.
            ++writesInFlight_;
            auto finish = [this, done = std::move(done)] {
                --writesInFlight_;
                done();
            };
            // A failed write is not reported: the next read shows the device as it is.
            RunInBackground(
                *this,
                [work = work_, volume] {
                    const std::scoped_lock lock(work->Gate);
                    work->Sessions->SetOutputVolume(volume);
                },
                finish, [finish](const std::exception&) { finish(); });
        });
}

AppMixerService::~AppMixerService() = default;

bool AppMixerService::IsIdle() const
{
    return !refreshing_ && writesInFlight_ == 0;
}

void AppMixerService::BecameVisible()
{
    // Each new view gets a fresh read, but they share one timer, made for the first of them.
    ++viewers_;
    Refresh();
    if (pollTimer_)
        return;
    pollTimer_ = std::make_unique<Timer>();
    pollTimer_->Repeat(PollInterval, [this] {
        const auto scope = WorkAudit::Time("mixer poll");
        Refresh();
    });
}

void AppMixerService::BecameHidden()
{
    // Only the last view stops the polling. A call without a matching BecameVisible leaves the
    // count at 0 rather than below it.
    if (viewers_ >= 2) {
        --viewers_;
        return;
    }
    viewers_ = 0;
    pollTimer_.reset();
}

void AppMixerService::Refresh()
{
    // A request during a read is dropped, not queued.
    if (refreshing_)
        return;
    refreshing_ = true;
    QSet<QString> known;
    // The Ids are copied out here because the pool must not touch rows_.
    for (const AppVolumeRow& row : rows_)
        known.insert(row.Id);
    const auto ownProcessId = std::int32_t(QCoreApplication::applicationPid());
    RunInBackground(
        *this,
        [work = work_, known, ownProcessId] {
            const std::scoped_lock lock(work->Gate);
            return work->Read(known, ownProcessId);
        },
        [this](Snapshot snapshot) {
            // Cleared before Apply, whose Changed signal may lead a listener to call Refresh
            // again; with the flag still set that call would be ignored.
            refreshing_ = false;
            Apply(std::move(snapshot));
        },
        [this](const std::exception& failure) {
            Log::Info("mixer: refresh failed: " + QString::fromUtf8(failure.what()));
            refreshing_ = false;
            Apply(std::nullopt);
        });
}

void AppMixerService::Apply(std::optional<Snapshot> snapshot)
{
    // After a change at 10.0 on the clock, output volumes read before 10.5 are ignored, while rows
    // and name are still taken. A failed read comes as no snapshot: it empties the rows and the
    // name but keeps the last output volume.
    const bool held = holdUntil_ > clock_.Elapsed().count();
    const double volume = snapshot && !held ? snapshot->OutputVolume : outputVolume_;
    QString name = snapshot ? snapshot->OutputName : QString();
    std::vector<AppVolumeRow> rows = snapshot ? std::move(snapshot->Rows) : std::vector<AppVolumeRow>{};
    // Differences that SameOnScreen disregards do not raise Changed by themselves, and the older
    // rows then stay in place.
    const bool sameRows =
        std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(), &AppVolumeRow::SameOnScreen);
    if (sameRows && volume == outputVolume_ && name == outputName_ && snapshot.has_value() == hasSnapshot_)
        return;
    rows_ = std::move(rows);
    outputVolume_ = volume;
    outputName_ = std::move(name);
    // Still true for a good read: moving the rows out leaves the optional engaged.
    hasSnapshot_ = snapshot.has_value();
    emit Changed();
}

void AppMixerService::SetOutputVolume(double volume)
{
    // Shown without waiting for the device. Each further move renews the hold, so it runs from the
    // last one.
    outputVolume_ = AppVolume::Clamp(volume, 1);
    holdUntil_ = clock_.Elapsed().count() + OutputHold;
    outputWriter_->Set(outputVolume_);
    emit Changed();
}

void AppMixerService::SetVolume(const AppVolumeRow& row, double volume)
{
    // `row` may be one of the rows replaced here.
    const QString id = row.Id;
    const double value = AppVolume::Clamp(volume, 1);
    std::vector<AppVolumeRow> rows = rows_;
    for (AppVolumeRow& each : rows)
        if (each.Id == id)
            each.Volume = value;
    // From here `row` may refer to a destroyed element, so only `id` and `value` are used below.
    rows_ = std::move(rows);
    emit Changed();
    appWriter_->Set(id, value);
}

void AppMixerService::ResetAll()
{
    // A copy, because SetVolume replaces rows_ on each pass and would invalidate a loop over it.
    const std::vector<AppVolumeRow> rows = rows_;
    // The tolerance spares needless writes: 0.997 is left alone, 0.99 is set to 1.
    for (const AppVolumeRow& row : rows)
        if (std::abs(row.Volume - 1) > 0.005)
            SetVolume(row, 1);
}

} // namespace VorleQuib
