/*
 * Keeps the list of recent screenshots in step with the folder and sends new images to the tray.
 * The watcher's reports come in as signals: each one queues a delayed listing, and a new file may
 * also go through Send, which waits until the file is complete. Folder reads and completeness
 * checks can run on the pool, but their results come back to the object, where the list is
 * replaced and Changed is raised. Start supplies the settings, without which nothing is sent.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"

#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Screenshots/ScreenshotWidgetSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"
#include "VorleQuib.Platform/Screenshots/ScreenshotSystem.h"

#include <QDir>
#include <QFileInfo>

namespace VorleQuib {

ScreenshotLibrary& ScreenshotLibrary::Instance()
{
    static ScreenshotLibrary library(ScreenshotSystem::Folder(),
                                     [](const QString& path) { TrayService::Store().Add({path}); });
    return library;
}

// The folder is only cleaned and stored here; nothing is read or created before Start.
ScreenshotLibrary::ScreenshotLibrary(QString folder, std::function<void(const QString&)> sendToTray)
    : folder_(QDir::cleanPath(std::move(folder))), sendToTray_(std::move(sendToTray))
{
}

ScreenshotLibrary::~ScreenshotLibrary() = default;

// The settings are set first, because OnCreated needs them as soon as the watcher reports. The
// first listing only fills the list and sends nothing.
void ScreenshotLibrary::Start(SettingsStore& settings)
{
    settings_ = &settings;
    Reload();
    Watch("screenshots: cannot watch {0}: {1}");
}

void ScreenshotLibrary::Watch(const char* failure)
{
    // Dropped before anything can fail, so after a failure IsWatching tells false and Reload can
    // still list the folder.
    watcher_.reset();
    try {
        if (!QDir().mkpath(folder_))
            throw FolderError("the folder cannot be created");
        watcher_ = FolderWatcher::Create(folder_);
    } catch (const std::exception& error) {
        Log::Info(QString::fromLatin1(failure), QDir::toNativeSeparators(folder_), error.what());
        return;
    }
    connect(watcher_.get(), &FolderWatcher::Appeared, this, &ScreenshotLibrary::OnCreated);
    connect(watcher_.get(), &FolderWatcher::Disappeared, this, [this] { QueueReload(); });
    connect(watcher_.get(), &FolderWatcher::Failed, this, [this](const QString& message) {
        Log::Info("screenshots: watcher error: {0}", message);
        // Re-arming destroys the watcher, which is still raising this signal, so it has to wait
        // for a later turn.
        Post(*this, [this] { Rearm(); });
    });
}

void ScreenshotLibrary::Rearm()
{
    // Stopped meanwhile: nothing to re-arm.
    if (!watcher_)
        return;
    // The folder may be gone with the watcher: both are made again, and what went unreported is found by
    // listing.
    Watch("screenshots: cannot re-arm the watcher: {1}");
    QueueReload();
}

void ScreenshotLibrary::Stop()
{
    // No watcher also tells a posted Rearm to do nothing, and stopping the timer drops a listing
    // that has not begun.
    watcher_.reset();
    reload_.Stop();
}

// Uses no members, which is what lets it run on the pool.
std::optional<std::vector<Screenshot>> ScreenshotLibrary::List(const QString& folder)
{
    // A missing folder is a valid, empty answer and clears the list, unlike a failed read, which
    // gives nothing and keeps the old one.
    if (!QFileInfo(folder).isDir())
        return std::vector<Screenshot>();
    try {
        std::vector<Screenshot> shots;
        const QDir directory(folder);
        for (const FolderFile& file : DownloadsFolder::List(folder)) {
            if (!ScreenshotFiles::IsImage(file.Name))
                continue;
            const QFileInfo info(directory.filePath(file.Name));
            shots.push_back({info.filePath(), info.lastModified().toUTC()});
        }
        return ScreenshotFiles::Recent(std::move(shots), RecentCount);
    } catch (const std::exception& error) {
        Log::Info("screenshots: cannot list {0}: {1}", QDir::toNativeSeparators(folder), error.what());
        return std::nullopt;
    }
}

void ScreenshotLibrary::Reload()
{
    // A failed read keeps the previous list. Changed is raised either way.
    if (auto listed = List(folder_))
        recent_ = std::move(*listed);
    emit Changed();
}

void ScreenshotLibrary::QueueReload()
{
    // The running timer is not started again, so a steady stream of changes cannot put the listing
    // off: reports at 0, 0.1 and 0.2 s lead to one listing at 0.3 s.
    if (reload_.IsRunning())
        return;
    reload_.Start(ReloadDelay, [this] {
        // The folder is copied into the task, so the pool does not touch this object.
        RunInBackground(
            *this, [folder = folder_] { return List(folder); },
            [this](std::optional<std::vector<Screenshot>> listed) {
                if (listed)
                    recent_ = std::move(*listed);
                emit Changed();
            },
            [this](const std::exception& error) {
                Log::Info("screenshots: cannot list {0}: {1}", QDir::toNativeSeparators(folder_), error.what());
                emit Changed();
            });
    });
}

void ScreenshotLibrary::OnCreated(const QString& path)
{
    // Comes before the checks, because the list must follow the folder even when nothing is sent.
    QueueReload();
    if (!ScreenshotFiles::IsImage(path) || !settings_)
        return;
    // Read at each file, so a change of the option counts from the next one. A file that arrives
    // while it is off is not remembered as sent.
    if (!settings_->Get<ScreenshotWidgetSettings>(ScreenshotWidgetSettings::Key).SendsToTray)
        return;
    // A file is handled once, even when it is renamed back and forth or reported twice.
    const QString key = QDir::cleanPath(path).toCaseFolded();
    if (sent_.contains(key))
        return;
    // Remembered before the file is known to be complete, or a second report during the wait would
    // start a second round of tries.
    sent_.insert(key);
    Send(path, CompleteTries);
}

// Asks whether the file is complete and, if not, calls itself again after CompleteWait. With 10
// tries left at the start there are up to 11 checks, the last about 3 s after the first; then the
// file is left out of the tray.
void ScreenshotLibrary::Send(const QString& path, int triesLeft)
{
    // The writer may still be at work; it is waited for about 3 s at most. Telling whether it is done may look
    // through every process's open files, so it is asked on the pool.
    RunInBackground(
        *this, [path] { return ScreenshotSystem::IsComplete(path); },
        [this, path, triesLeft](bool complete) {
            if (complete) {
                sendToTray_(path);
                return;
            }
            if (triesLeft > 0)
                After(*this, CompleteWait, [this, path, triesLeft] { Send(path, triesLeft - 1); });
        },
        [path](const std::exception& error) {
            // A failed check ends the tries for this file.
            Log::Info("screenshots: cannot tell whether {0} is complete: {1}", QDir::toNativeSeparators(path),
                      error.what());
        });
}

} // namespace VorleQuib
