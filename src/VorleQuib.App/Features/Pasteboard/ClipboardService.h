#pragma once

#include "VorleQuib.Core/Clipboard/ClipboardHistory.h"
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <map>

namespace VorleQuib {

class QueuedClipboardPersistence;
class SettingsStore;

/// The clipboard history's tie to the system: it watches the clipboard, records new copies, copies entries back
/// as the program's own, opens, reveals and saves them, and hands the views their settings, icons and texts.
/// UI thread only.
class ClipboardService : public QObject {
    Q_OBJECT
public:
    static ClipboardService& Instance();

    /// The settings store and the data folder; before the first use.
    void Initialize(SettingsStore& settings, QString dataFolder);
    bool IsInitialized() const { return settings_ != nullptr; }

    ClipboardSettings Settings() const;
    ClipboardWidgetSettings WidgetSettings() const;
    void UpdateSettings(const std::function<ClipboardSettings(ClipboardSettings)>& change);
    void UpdateWidgetSettings(const std::function<ClipboardWidgetSettings(ClipboardWidgetSettings)>& change);

    /// Made on the first call.
    ClipboardHistory& History();

    void Start();
    void Shutdown();
    bool IsStarted() const { return poll_ != nullptr; }

    /// Puts the entry back on the clipboard, then hands `done` whether it is there (false after a log line
    /// when that was not possible). A stored picture is read on the pool first; everything else at once.
    void Copy(const ClipboardItemPtr& item, std::function<void(bool)> done);
    void Open(const ClipboardItem& item);
    void Reveal(const ClipboardItem& item);
    /// Copies on the pool, then shows the first file written in the file manager.
    void SaveToDownloads(const ClipboardItem& item);

    /// Hands `done` the icon of a program or a file, a null image when there is none, unless `owner` is gone by
    /// then. The file system is asked on the pool; the result is cached by path.
    void IconAsync(QObject& owner, const QString& path, int size, std::function<void(const QImage&)> done);

    QString RelativeTime(Instant time) const;
    static QString TypeTitle(ClipboardContentType type);
    static char16_t TypeGlyph(ClipboardContentType type);

    /// One poll, as the timer does it.
    void Poll();

    static constexpr auto PollInterval = std::chrono::milliseconds(400);
    static constexpr auto RetryDelay = std::chrono::milliseconds(120);
    static constexpr int MaximumAttempts = 3;
    static constexpr auto PruneInterval = std::chrono::minutes(10);
    /// A read still running after this is given up, so an owner that hangs stops nothing but its own copy.
    static constexpr auto ReadPatience = std::chrono::seconds(10);
    /// How long the end of the program waits for the stored history to be read, and stored copies removed.
    static constexpr auto QuitPatience = std::chrono::seconds(5);

signals:
    /// After every save of the history and every change of either settings record.
    void Changed();

private:
    ClipboardService() = default;
    void Prune();
    void ReadSequence(std::uint32_t sequence, int attempt);
    void Apply(std::uint32_t sequence, const ClipboardReading& reading, std::optional<ClipboardDraft> draft);
    /// Writes the entry's content and counts the copy; false after a log line.
    bool Put(ClipboardItem& item, const ClipboardWrite& write);

    SettingsStore* settings_ = nullptr;
    QString folder_;
    std::unique_ptr<SystemClipboard> clipboard_;
    std::unique_ptr<ClipboardHistory> history_;
    QueuedClipboardPersistence* writer_ = nullptr;
    ClipboardChangeTracker tracker_;
    QTimer* poll_ = nullptr;
    bool reading_ = false;
    /// Whether the copy read is being stored (its images or files written).
    bool storing_ = false;
    /// On the steady clock, which setting the system's clock cannot move.
    std::chrono::steady_clock::time_point readStarted_;
    /// Counts reads given up; a result of an older one is dropped.
    int readGeneration_ = 0;
    std::chrono::steady_clock::time_point lastPrune_ = std::chrono::steady_clock::now();
    std::map<QString, QImage> icons_;
    /// Those asked for while their folder test runs.
    std::map<QString, std::vector<std::pair<QPointer<QObject>, std::function<void(const QImage&)>>>> waiting_;
    QMetaObject::Connection settingsConnection_;
    Clock clock_ = &VorleQuib::Now;
};

} // namespace VorleQuib
