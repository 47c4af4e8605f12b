#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Screenshots/Screenshot.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

class FolderWatcher;
class SettingsStore;

/// The Screenshots folder: its recent screenshots, kept fresh by a watcher of the folder, and the sending of
/// every new screenshot to the file tray while the widget's option asks for it. UI thread, but for List.
class ScreenshotLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t RecentCount = 24;
    /// Bursts of changes are read once in this time.
    static constexpr Seconds ReloadDelay{0.3};
    static constexpr Seconds CompleteWait{0.3};
    static constexpr int CompleteTries = 10;

    /// The program's library, over the user's Screenshots folder.
    static ScreenshotLibrary& Instance();

    /// `sendToTray` adds a file to the tray.
    ScreenshotLibrary(QString folder, std::function<void(const QString&)> sendToTray);
    ~ScreenshotLibrary() override;

    const QString& Folder() const { return folder_; }
    /// Newest first, at most RecentCount.
    const std::vector<Screenshot>& Recent() const { return recent_; }

    /// Lists the folder, creates it when missing and watches it.
    void Start(SettingsStore& settings);
    /// Ends the watching; the list and the files already sent stay.
    void Stop();
    /// Lists the folder now and raises Changed.
    void Reload();
    /// Lists once after ReloadDelay, however often it is asked meanwhile.
    void QueueReload();
    /// A file came into the folder.
    void OnCreated(const QString& path);

    /// The recent screenshots of the folder; empty when it is missing, nothing when it cannot be read. Any
    /// thread.
    static std::optional<std::vector<Screenshot>> List(const QString& folder);

    bool IsWatching() const { return watcher_ != nullptr; }

signals:
    void Changed();

private:
    /// Makes the folder when missing and a watcher of it. A failure is logged after `failure`.
    void Watch(const char* failure);
    /// A new watcher in place of one that lost track, on a later turn than the report.
    void Rearm();
    void Send(const QString& path, int triesLeft);

    QString folder_;
    std::function<void(const QString&)> sendToTray_;
    SettingsStore* settings_ = nullptr;
    std::unique_ptr<FolderWatcher> watcher_;
    std::vector<Screenshot> recent_;
    /// Compared without regard to case.
    QSet<QString> sent_;
    Timer reload_;
};

} // namespace VorleQuib
