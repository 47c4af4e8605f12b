/*
 * Loads application icons in the background and hands each out as a shared task that finishes
 * later. A request becomes a prefixed cache key: a known key gives back its task, even one still
 * loading, while a new one runs its lookup through Guarded, which turns failures into a null
 * image. A settled request builds on the plain one, waiting for that first result and then trying
 * again after each of a list of waits. The cache, the sources and the owner of the callbacks sit
 * in one shared state.
 */
#include "VorleQuib.App/Features/Media/Mixer/AppIcons.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Platform/ProcessInfo/ExecutableIcons.h"
#include "VorleQuib.Platform/ProcessInfo/ProcessInfo.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <cmath>

namespace VorleQuib::AppIcons {
namespace {

constexpr int IconSize = 64;
/// More entries than this at an insert and the cache starts again.
constexpr int CacheLimit = 64;

Sources SystemSources()
{
    return {
        .ImagePath = [](std::int32_t id, std::uint32_t* error) { return ProcessInfo::ImagePath(id, error); },
        .ProcessesNamed = &ProcessInfo::ProcessesNamed,
        .ForExecutable = &ExecutableIcons::ForExecutable,
        .ForPackagedApp = &ExecutableIcons::ForPackagedApp};
}

struct State {
    /// Owns the background work and the waits; lives as long as the program.
    QObject Owner;
    // Shared and constant, so that a load already on the pool keeps the sources it began with when
    // Use puts others in place.
    std::shared_ptr<const Sources> From = std::make_shared<const Sources>(SystemSources());
    QHash<QString, IconTask::Ptr> Icons;
};

State& Shared()
{
    // Never deleted, so the QObject inside is not destroyed by static cleanup after the
    // application object has gone.
    static State* const state = new State();
    return *state;
}

/// The requested size in device pixels, for the sharpest icon on the main display.
int PixelSize()
{
    // A ratio of 1.5 asks for 96 pixels; without a screen the size stays 64.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return int(std::lround(IconSize * (screen ? screen->devicePixelRatio() : 1.0)));
}

using Load = std::function<std::optional<QImage>(const Sources& from, int size)>;

/// Runs `load` on the pool. A failure is logged under `key` and gives none; `done` hears the result.
void Guarded(const QString& key, Load load, std::function<void(QImage)> done,
             const QString& failurePrefix = QStringLiteral("media: no icon for "))
{
    State& state = Shared();
    // The sources and the pixel size are captured here, on the calling thread, because the screen
    // must not be queried from the pool. Only `load` runs there.
    RunInBackground(
        state.Owner,
        [from = state.From, size = PixelSize(), load = std::move(load)] {
            // No icon and an empty icon both become a null image, so `done` has one case to test.
            return load(*from, size).value_or(QImage());
        },
        [done](QImage image) { done(std::move(image)); },
        [key, done, failurePrefix](const std::exception& failure) {
            Log::Info(failurePrefix + key + ": " + TypeName(typeid(failure)) + ": " +
                      QString::fromUtf8(failure.what()));
            done({});
        });
}

IconTask::Ptr Cached(const QString& key, const std::function<void(const IconTask::Ptr&)>& start)
{
    State& state = Shared();
    if (const auto found = state.Icons.constFind(key); found != state.Icons.constEnd())
        return *found;
    // Tasks dropped here still finish for those who hold them; only later requests load again.
    if (state.Icons.size() > CacheLimit)
        state.Icons.clear();
    auto task = std::make_shared<IconTask>();
    // Stored before the start, so a request for the same key made meanwhile finds this task.
    // `start` may itself insert into or clear the cache, which is why the task is held in a local
    // and not through the hash entry.
    state.Icons.insert(key, task);
    start(task);
    return task;
}

std::optional<QImage> FromProcess(const Sources& from, std::int32_t processId, int size)
{
    std::uint32_t error = 0;
    const auto path = from.ImagePath(processId, &error);
    if (!path || path->isEmpty()) {
        Log::Info(QStringLiteral("media: no path for process %1 (error %2)").arg(processId).arg(error));
        return std::nullopt;
    }
    return from.ForExecutable(*path, size);
}

std::optional<QImage> FromAppId(const Sources& from, const QString& appId, int size)
{
    if (appId.isEmpty())
        return std::nullopt;
    // An identifier with "!" goes to the packaged lookup. Otherwise "Player.exe" becomes "Player",
    // and the processes of that name are tried in turn until one gives an image.
    if (appId.contains(QChar('!')))
        return from.ForPackagedApp(appId, size);
    QString name = appId;
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    for (const std::int32_t processId : from.ProcessesNamed(name))
        if (auto image = FromProcess(from, processId, size); image && !image->isNull())
            return image;
    return std::nullopt;
}

/// One attempt of a settled icon after the wait at `index`; the first image ends the attempts.
void SettleAttempt(std::int32_t processId, QString key, std::vector<Seconds> waits, std::size_t index,
                   bool hadFirst, IconTask::Ptr task)
{
    // Waits of 3, 6, 12, 24 and 48 s place the attempts about 3, 9, 21, 45 and 93 s after the
    // first result, plus loading time. When they run out the task still finishes, with a null
    // image, so its waiters are answered.
    if (index >= waits.size()) {
        if (!hadFirst)
            Log::Info("media: gave up on the icon for " + key);
        task->Finish({});
        return;
    }
    // Captured by value, since the arguments are gone by the time the wait ends.
    After(Shared().Owner, waits[index], [=] {
        Guarded(
            key, [processId](const Sources& from, int size) { return FromProcess(from, processId, size); },
            [=](QImage image) {
                if (image.isNull()) {
                    SettleAttempt(processId, key, waits, index + 1, hadFirst, task);
                    return;
                }
                // The newer icon also serves later requests for the process.
                Shared().Icons.insert("exe:" + key, IconTask::Finished(image));
                task->Finish(std::move(image));
            },
            QStringLiteral("media: no icon yet for "));
    });
}

/// The cached task of `key`, else a new one that `load` finishes under the guard.
IconTask::Ptr Loaded(const QString& key, Load load)
{
    // Capturing by reference works because Cached calls this before it returns, and at most once.
    // A null result stays cached like an image.
    return Cached(key, [&](const IconTask::Ptr& task) {
        Guarded(key, std::move(load), [task](QImage image) { task->Finish(std::move(image)); });
    });
}

} // namespace

IconTask::Ptr ForAppId(const QString& appId)
{
    return Loaded("app:" + appId,
                  [appId](const Sources& from, int size) { return FromAppId(from, appId, size); });
}

IconTask::Ptr ForProcess(std::int32_t processId, const QString& key)
{
    // The cache looks at `key` alone, so another process with the same key gets the icon loaded
    // for the first. The "app:", "exe:" and "settled:" prefixes keep equal names apart.
    return Loaded("exe:" + key,
                  [processId](const Sources& from, int size) { return FromProcess(from, processId, size); });
}

IconTask::Ptr ForProcessSettled(std::int32_t processId, const QString& key)
{
    return Cached("settled:" + key, [&](const IconTask::Ptr& task) {
        const IconTask::Ptr first = ForProcess(processId, key);
        // Runs at once when the first icon is already there. Its outcome picks the list of waits.
        first->Then(Shared().Owner, [=](const QImage& image) {
            const Sources& from = *Shared().From;
            const bool hadFirst = !image.isNull();
            SettleAttempt(processId, key, hadFirst ? from.WaitsAfterIcon : from.WaitsAfterNone, 0, hadFirst,
                          task);
        });
    });
}

void Use(Sources sources)
{
    State& state = Shared();
    // Loads under way keep the old sources, while a settled attempt still waiting takes the new
    // ones when its time comes.
    state.From = std::make_shared<const Sources>(std::move(sources));
    state.Icons.clear();
}

} // namespace VorleQuib::AppIcons
