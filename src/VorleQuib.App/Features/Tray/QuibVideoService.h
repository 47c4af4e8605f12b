#pragma once

#include "VorleQuib.Core/Tray/QuibVideoHistory.h"
#include "VorleQuib.Core/Tray/QuibVideoStatus.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace VorleQuib {

class SettingsStore;

/// A web link and the text it was made from.
struct VideoLink {
    QUrl Url;
    QString Text;

    static VideoLink From(const QUrl& url) { return {url, url.toString()}; }
    bool operator==(const VideoLink&) const = default;
};

/// The external tools as found now.
struct QuibVideoTools {
    std::optional<QString> YtDlp;
    std::optional<QString> Ffmpeg;
    /// "deno", "node" or "bun".
    std::optional<QString> RuntimeName;
    std::optional<QString> RuntimePath;

    bool operator==(const QuibVideoTools&) const = default;
};

/// The trim editor's window as the downloader hands files to it. The editor registers how to make one.
class IQuibVideoTrimWindow {
public:
    virtual ~IQuibVideoTrimWindow() = default;
    virtual void BringToFront() = 0;
};

struct QuibVideoTrimRequest {
    /// Nothing opens the editor without a video.
    std::optional<QString> Path;
    /// Called with each clip saved from the editor.
    std::function<void(const QString& path)> OnSaved;
    /// Called once when the window has closed; the window is gone then.
    std::function<void()> OnClosed;
};

/// Made and shown; the window owns itself.
using QuibVideoTrimFactory = std::function<IQuibVideoTrimWindow*(QuibVideoTrimRequest request)>;

/// Raises Changed (a status, the prompt, the completion or the queue changed) and ProgressChanged (the running
/// download moved on) on the UI thread.
class QuibVideoEvents : public QObject {
    Q_OBJECT
signals:
    void Changed();
    void ProgressChanged();
};

/// The video downloads: a queue of links fetched one at a time by the external downloader, the statuses the
/// tray's card and the live activities show, the clipboard prompt, the download history and the hand-off to
/// the trim editor. UI thread.
namespace QuibVideoService {

constexpr Seconds FinishedFor = 5s;
constexpr Seconds CompletionFor = 6s;

QuibVideoEvents& Events();

void Start(SettingsStore& settings);
/// Ends the running download with its process tree and working folder, and forgets the waiting ones.
void Stop();

/// Takes a copy: the link may be the prompt, which this clears.
void Download(VideoLink link);
void CancelActive();
void RetryLastFailed();
void DismissStatus();
void DismissCompletion();
void RevealCompletion();
void Reveal(const std::optional<QString>& path);

/// The running download's status with the queue's length, else the failed one, else the finished one.
std::optional<QuibVideoStatus> CardStatus();
const std::optional<QuibVideoStatus>& ActiveStatus();
const std::optional<QuibVideoStatus>& Completion();
std::size_t QueueLength();

/// The copied link offered in the tray.
const std::optional<VideoLink>& Prompt();
void RefreshClipboardPrompt();
/// Refreshes the prompt on every copy while on.
void WatchClipboard(bool on);
void DismissPrompt();

void SetTrimEditor(QuibVideoTrimFactory factory);
void QueueTrim(const QString& path);
void PresentTrim(const std::optional<QString>& path);
void OpenEditor();
const std::vector<QuibVideoHistoryItem>& History();

/// "tools" in the data folder.
QString ToolsFolder();
QString ToolSearchPath();
/// Finds the downloader's tools, on the thread pool, so that a folder on the search path that does not answer
/// holds no window; `done` runs on the UI thread unless `owner` is gone by then.
void FindToolsInBackground(QObject& owner, std::function<void(QuibVideoTools)> done);
/// Installs the missing tools with the package manager, telling each package's id; `done` gets nothing, or
/// the text to show when the package manager cannot run.
void InstallTools(std::function<void(const QString& package)> status,
                  std::function<void(std::optional<QString> failure)> done);

} // namespace QuibVideoService
} // namespace VorleQuib
